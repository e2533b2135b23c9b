#pragma once

#include "RenderOptions.h"

// Renders every input into options.outDir, options.jobs files at once. Each
// file is rendered by a process of its own running this tool on that one
// file, so each job has its own plug-in instance and a file that fails, even
// one that brings the plug-in down, stops no other. Prints a progress line on
// a terminal, each file's lines, the failed files and a final line with the
// counts. Two inputs that would be written to the same output are refused
// before anything is rendered. Returns the exit code: 1 if any file failed.
int renderBatch (const RenderOptions& options);

// Where a batch writes the render of input.
std::string batchOutputFor (const std::string& input, const RenderOptions& options);
