#pragma once

#include "RenderOptions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Every option of quelor-render, declared once: its name, the value it takes,
// its help, its range and default, how it is parsed into RenderOptions and
// whether (and how) a batch passes it on to the job that renders each file.
struct OptionSpec
{
    std::string name; // "--block"
    std::string value; // what --help calls the value ("N"); empty for a switch
    std::string help; // the help text, without range and default
    std::string range; // shown in the help ("1 to 65536"); empty if none
    std::string defaultValue; // applied before the command line is read, and shown; empty if none
    std::string defaultNote; // shown as the default when there is no value to apply ("one per core")
    bool passedToJobs = false;
    // Parses the value (empty for a switch) into the options; returns a
    // one-line error, or an empty string.
    std::function<juce::String (RenderOptions&, const std::string&)> apply;
    // The value as the job's command line gives it, or nothing when the
    // option was not given (a switch gives an empty value when set).
    std::function<std::optional<std::string> (const RenderOptions&)> valueOf;
};

// The table, in the order --help lists it.
const std::vector<OptionSpec>& optionTable();

// The option of this name, or nullptr.
const OptionSpec* findOption (const std::string& name);

// The "Options:" lines of --help, built from the table.
std::string optionsHelp();

// The options a batch's job gets, with the batch's values, in table order.
std::vector<std::string> jobArguments (const RenderOptions& options);
