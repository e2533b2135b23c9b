// quelor-render end to end: the real executable on small generated files.
#include "RenderCliFixture.h"

#include <sys/stat.h>

TEST_F (RenderCli, CompensatesTheLatencyForMonoAndStereoAtAnyRate)
{
    struct Case
    {
        int channels;
        double sampleRate;
        int block;
    };
    // The cases vary channels, rate and block size together, down to blocks of a single sample,
    // because the compensation must not depend on how the audio is cut up.
    for (const auto& c : { Case { 2, 48000.0, 512 }, Case { 1, 44100.0, 64 }, Case { 2, 96000.0, 1 } })
    {
        SCOPED_TRACE (juce::String (c.channels) + " channel(s) at " + juce::String (c.sampleRate));
        const auto input = write ("impulse.wav", impulse (c.channels, 4000, 1234), c.sampleRate);
        const auto output = folder.getChildFile ("out.wav");
        // From the second case on, out.wav is left over from the case before, so the run needs
        // --force.
        const auto result = run ({ input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--block", juce::String (c.block), "--force" });
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto rendered = read (output);
        EXPECT_EQ (rendered.sampleRate, c.sampleRate);
        ASSERT_EQ (rendered.samples.getNumChannels(), c.channels);
        ASSERT_EQ (rendered.samples.getNumSamples(), 4000);
        for (int ch = 0; ch < c.channels; ++ch)
        {
            // The value 0.5 survives the default 24-bit output exactly, so equality can be asked
            // for. With silence required in frames 0 to 1233 and 1235 to 3999, a shift of a single
            // frame would fail.
            EXPECT_EQ (rendered.samples.getSample (ch, 1234), 0.5f);
            EXPECT_EQ (rendered.samples.getMagnitude (ch, 0, 1234), 0.0f);
            EXPECT_EQ (rendered.samples.getMagnitude (ch, 1235, 4000 - 1235), 0.0f);
        }
        input.deleteFile();
    }
}

TEST_F (RenderCli, StrengthZeroGivesTheInputBackAndTheTailIsOptional)
{
    const auto noise = testsignals::noise (2, 24000, 99);
    const auto input = write ("noise.wav", noise);
    const auto output = folder.getChildFile ("out.wav");
    ASSERT_EQ (run ({ input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--bit-depth", "32", "--keep-tail" }).exitCode, 0);

    const auto rendered = read (output);
    // The input lasts half a second at 48 kHz, and --keep-tail adds a quarter of a second, 12,000
    // frames.
    ASSERT_EQ (rendered.samples.getNumSamples(), 24000 + 12000);
    // The comparison uses a delay of 0, so the input has to come back in place and not merely
    // somewhere in the output.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (testsignals::maxDelayedDifference (noise, rendered.samples, ch, 0), 0.0f, 1e-6f);
}

TEST_F (RenderCli, RefusesBadRequestsWithAMessageAndLeavesNothingBehind)
{
    const auto stereo = write ("in.wav", testsignals::noise (2, 4800, 1));
    const auto surround = write ("six.wav", testsignals::noise (6, 4800, 2));
    const auto existing = write ("exists.wav", testsignals::noise (2, 100, 3));
    const auto notAudio = folder.getChildFile ("text.wav");
    notAudio.replaceWithText ("this is not audio");
    const auto folderNamedLikeAFile = folder.getChildFile ("folder.wav");
    ASSERT_TRUE (folderNamedLikeAFile.createDirectory());
    const auto linkToExisting = folder.getChildFile ("link.wav");
    ASSERT_TRUE (existing.createSymbolicLink (linkToExisting, false));
    // Opening a pipe for writing normally blocks until a reader comes. If the tool opened it
    // before looking at its kind, this test would hang instead of failing.
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0666), 0);
    // The link's target, gone.wav, is not created, so the link exists while nothing stands behind
    // it.
    const auto linkToNothing = folder.getChildFile ("dangling.wav");
    ASSERT_TRUE (folder.getChildFile ("gone.wav").createSymbolicLink (linkToNothing, false));
    // Taken once all the files above exist, since each case is compared with this listing.
    const auto before = filesInFolder();

    struct Case
    {
        const char* what;
        juce::StringArray args;
        // 2 stands for a command line that does not make sense in itself, 1 for a well-formed
        // request that cannot be carried out.
        int exitCode;
        const char* says = nullptr; // the start of what the line says, after the tool's name
    };
    const auto in = stereo.getFullPathName();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    // In the case of two inputs with one output name, both would become batch/in.wav. The listing
    // also shows folders, so a batch folder made before the refusal would be noticed.
    const Case cases[] = {
        { "missing input", { folder.getChildFile ("none.wav").getFullPathName(), out }, 1 },
        { "unreadable input", { notAudio.getFullPathName(), out }, 1 },
        { "output is the input", { in, in, "--force" }, 1 },
        { "input is a link to the output", { linkToExisting.getFullPathName(), existing.getFullPathName(), "--force" }, 1 },
        { "output exists", { in, existing.getFullPathName() }, 1 },
        { "output is a folder", { in, folderNamedLikeAFile.getFullPathName() }, 1, "output is a folder, not a file: " },
        { "output is a folder, with --force", { in, folderNamedLikeAFile.getFullPathName(), "--force" }, 1, "output is a folder, not a file: " },
        { "output is a folder without an extension", { in, folder.getFullPathName() }, 1, "output is a folder, not a file: " },
        { "output is a device", { in, "/dev/null" }, 1, "output is a character device, not a file: /dev/null" },
        { "output is a device, with --force", { in, "/dev/null", "--force" }, 1, "output is a character device, not a file: /dev/null" },
        { "output is a named pipe, with --force", { in, fifo.getFullPathName(), "--force" }, 1, "output is a named pipe (fifo), not a file: " },
        { "output is a link to nothing", { in, linkToNothing.getFullPathName(), "--force" }, 1, "output is a link that leads nowhere: " },
        { "a file name after -- is not an option", { "--", folder.getChildFile ("-none.wav").getFullPathName(), out }, 1, "input not found: " },
        { "an option after -- is a file name", { in, "--", "--force" }, 1, "unsupported output format: --force" },
        { "--out-dir is a file", { "--out-dir", existing.getFullPathName(), in }, 1, "--out-dir is not a folder: " },
        { "input is a folder", { folderNamedLikeAFile.getFullPathName(), out }, 1, "input is a folder: " },
        { "unsupported output format", { in, folder.getChildFile ("out.mp3").getFullPathName() }, 1 },
        { "32-bit AIFF", { in, folder.getChildFile ("out.aiff").getFullPathName(), "--bit-depth", "32" }, 1 },
        { "32-bit FLAC", { in, folder.getChildFile ("out.flac").getFullPathName(), "--bit-depth", "32" }, 1 },
        { "two inputs, one output name", { "--out-dir", folder.getChildFile ("batch").getFullPathName(), in, folder.getChildFile ("sub/in.wav").getFullPathName() }, 1 },
        { "too many channels", { surround.getFullPathName(), out }, 1 },
        { "bundle does not load", { in, out, "--plugin", folder.getChildFile ("Nothing.vst3").getFullPathName() }, 1 },
        { "not a bundle", { in, out, "--plugin", notAudio.getFullPathName() }, 1 },
        { "unknown option", { in, out, "--loudness", "11" }, 2 },
        { "strength out of range", { in, out, "--strength", "101" }, 2 },
        { "strength not a number", { in, out, "--strength", "lots" }, 2 },
        { "strength with two points", { in, out, "--strength", "1.2.3" }, 2 },
        { "bad switch", { in, out, "--expanse", "maybe" }, 2 },
        { "block size zero", { in, out, "--block", "0" }, 2 },
        { "bit depth", { in, out, "--bit-depth", "20" }, 2 },
        { "missing value", { in, out, "--strength" }, 2 },
        { "no output", { in }, 2 },
        { "format without a batch", { in, out, "--format", "wav" }, 2 },
        { "unknown format", { "--out-dir", folder.getFullPathName(), in, "--format", "mp3" }, 2 },
        { "no jobs", { "--out-dir", folder.getFullPathName(), in, "--jobs", "0" }, 2 },
        { "batch without inputs", { "--out-dir", folder.getFullPathName() }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = run (c.args);
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.output.startsWith ("quelor-render: ")) << result.output;
        // The message has to be a single line. Trimming first lets the line break at its end pass.
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
        if (c.says != nullptr)
        {
            EXPECT_TRUE (result.output.startsWith (juce::String ("quelor-render: ") + c.says)) << result.output;
        }
        // Hidden names are listed too, so a forgotten temporary file fails this as well as a stray
        // output.
        EXPECT_EQ (filesInFolder(), before);
    }
    // The listing compares names only. The frame count shows that the runs with --force did not
    // overwrite this file's audio either.
    EXPECT_EQ (read (existing).samples.getNumSamples(), 100);
}

TEST_F (RenderCli, ForceReplacesAnExistingOutputAndHelpIsComplete)
{
    const auto input = write ("in.wav", testsignals::noise (2, 4800, 4));
    const auto existing = write ("exists.wav", testsignals::noise (2, 100, 5));
    const auto result = run ({ input.getFullPathName(), existing.getFullPathName(), "--force", "--bit-depth", "16", "--expanse", "on", "--strength", "100" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("real time")) << result.output;
    // The old file held 100 frames, so 4,800 can only come from the new render.
    EXPECT_EQ (read (existing).samples.getNumSamples(), 4800);

    // The extension alone chooses AIFF here, and with no --bit-depth given the default of 24
    // applies, which AIFF can hold.
    const auto aiff = folder.getChildFile ("out.aif");
    ASSERT_EQ (run ({ input.getFullPathName(), aiff.getFullPathName(), "--bypass" }).exitCode, 0);
    EXPECT_EQ (read (aiff).samples.getNumSamples(), 4800);

    const auto help = run ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    // The last two entries are not options: the help must also name the FLAC format and its
    // extension.
    for (const auto* option : { "--plugin", "--strength", "--expanse", "--bypass", "--block", "--bit-depth", "--force", "--keep-tail", "--snapshot", "--width", "--salvage", "--out-dir", "--format", "--jobs", ".flac", "FLAC" })
        EXPECT_TRUE (help.output.contains (option)) << option;
}

TEST_F (RenderCli, WritesEachFormatAtItsBitDepthWithThePlugInsSamples)
{
    const auto input = write ("in.wav", testsignals::noise (2, 6000, 6, 0.25f));
    const juce::StringArray settings { "--strength", "60", "--expanse", "on" };
    // A 32-bit render with the same settings stands for the plug-in's own samples, against which
    // the other files are measured.
    const auto reference = folder.getChildFile ("reference.wav");
    auto args = settings;
    args.addArray ({ input.getFullPathName(), reference.getFullPathName(), "--bit-depth", "32" });
    ASSERT_EQ (run (args).exitCode, 0);
    const auto produced = read (reference).samples;

    struct Case
    {
        const char* name;
        int bits;
        const char* format;
    };
    // AIFF and FLAC end at 24 bits because the tool refuses them at 32.
    for (const auto& c : { Case { "16.wav", 16, "WAV file" }, Case { "24.wav", 24, "WAV file" }, Case { "32.wav", 32, "WAV file" }, Case { "16.aif", 16, "AIFF file" }, Case { "24.aiff", 24, "AIFF file" }, Case { "16.flac", 16, "FLAC file" }, Case { "24.flac", 24, "FLAC file" } })
    {
        SCOPED_TRACE (c.name);
        const auto output = folder.getChildFile (c.name);
        // Starts again from the bare settings, as the previous round's file names are still in
        // args.
        args = settings;
        args.addArray ({ input.getFullPathName(), output.getFullPathName(), "--bit-depth", juce::String (c.bits) });
        const auto result = run (args);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (formatOf (output), std::make_pair (juce::String (c.format), static_cast<unsigned int> (c.bits)));
        // Integer formats round to their step; floating point keeps every sample.
        const float step = c.bits == 32 ? 0.0f : std::ldexp (1.0f, 1 - c.bits);
        // The step is 2^-15 for 16 bits and 2^-23 for 24, while 0 at 32 bits asks for identical
        // samples. A wrong channel or frame count fails too, since largestDifference then returns
        // infinity.
        EXPECT_LE (largestDifference (produced, read (output).samples), step);
    }
}

TEST_F (RenderCli, TheLastInputFrameSurvivesAndTheTailFollowsTheRate)
{
    constexpr int length = 3000;
    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (sampleRate);
        // The impulse sits in the very last frame, 2999. A plug-in with latency gives it out only
        // after the input has ended, so a render that stopped feeding blocks there would lose it.
        const auto input = write ("last.wav", impulse (2, length, length - 1), sampleRate);
        const auto output = folder.getChildFile ("out.wav");
        // That makes 11,025 frames at 44.1 kHz and 12,000 at 48 kHz, so a tail length fixed in
        // frames would fail at one of the rates.
        const int tailFrames = static_cast<int> (sampleRate / 4); // the plug-in's tail is a quarter of a second
        for (const int tail : { 0, tailFrames })
        {
            auto args = juce::StringArray { input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--force" };
            if (tail > 0)
                args.add ("--keep-tail");
            ASSERT_EQ (run (args).exitCode, 0);
            const auto rendered = read (output).samples;
            ASSERT_EQ (rendered.getNumSamples(), length + tail);
            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ (rendered.getSample (ch, length - 1), 0.5f);
                // Covers frames 0 to 2998: the impulse must not arrive early either.
                EXPECT_EQ (rendered.getMagnitude (ch, 0, length - 1), 0.0f);
            }
        }
    }
}

TEST_F (RenderCli, RefusesDamagedFilesUnlessSalvagedAndRendersOnlyWhatIsThere)
{
    constexpr int frames = 9600; // 0.2 s at 48 kHz
    // A stereo frame takes 6 bytes in this 24-bit file and 4 in the 16-bit AIFF file below. The
    // cut positions and frame counts in the cases rest on these sizes.
    const auto wav = write ("whole.wav", testsignals::noise (2, frames, 7), 48000.0, 24);
    const auto aiff = write ("whole.aiff", testsignals::noise (2, frames, 8), 44100.0, 16);
    const auto wavBytes = FileBytes (wav);
    // Skips the chunk's four-byte name and four-byte size, so the size field lies at wavAudio - 4.
    const auto wavAudio = wavBytes.find ("data") + 8;
    // After the name and size, an SSND chunk has two more four-byte fields, offset and block size,
    // before its samples: 16 bytes in all.
    const auto aiffAudio = FileBytes (aiff).find ("SSND") + 16;

    // Two FLAC files of the same signal, one cut short at a frame boundary: the
    // longer one cut there is an interrupted copy holding exactly the shorter's frames.
    constexpr int flacWhole = 12 * 4096, flacPresent = 9 * 4096;
    const auto flacSignal = testsignals::noise (2, flacWhole, 9);
    const auto flac = write ("whole.flac", flacSignal, 48000.0, 16);
    const auto flacShort = write ("short.flac", firstFrames (flacSignal, flacPresent), 48000.0, 16);
    const FileBytes longFlac (flac), shortFlac (flacShort);
    const auto flacCut = shortFlac.bytes.getSize();
    // The short file's size can serve as a cut position in the long one only if the audio of both
    // starts at the same byte.
    ASSERT_EQ (longFlac.flacAudioStart(), shortFlac.flacAudioStart());
    // Confirms that the long file begins with the very audio frames of the short one. Otherwise
    // flacCut would not be a frame boundary in it, and the expected count of 36,864 frames would
    // mean nothing.
    ASSERT_EQ (std::memcmp (static_cast<const char*> (longFlac.bytes.getData()) + shortFlac.flacAudioStart(),
                            static_cast<const char*> (shortFlac.bytes.getData()) + shortFlac.flacAudioStart(),
                            flacCut - shortFlac.flacAudioStart()),
               0);

    // Each variant is a copy of its own, so wavBytes stays whole for the cases that only cut it.
    auto sizeZero = wavBytes, sizeUnknown = wavBytes, emptyWithChunk = wavBytes, chunkAfterAudio = wavBytes;
    // A complete twelve-byte chunk: name, little-endian size 4 and four bytes of content. Behind
    // the audio it must not be taken for more samples.
    chunkAfterAudio.append ({ 'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O' });
    sizeZero.putLittleEndian (wavAudio - 4, 0);
    sizeUnknown.putLittleEndian (wavAudio - 4, 0xffffffff);
    emptyWithChunk.putLittleEndian (wavAudio - 4, 0);
    // The audio goes and a proper chunk follows the header directly, so here a data size of 0 is
    // the truth. In sizeZero the same 0 is followed by samples, and the tool has to tell the two
    // apart.
    emptyWithChunk.bytes.setSize (wavAudio);
    emptyWithChunk.append ({ 'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O' });

    struct Case
    {
        const char* what;
        juce::File file;
        const char* declared; // what the one line must say, worked out from the bytes
        const char* present;
        int presentFrames;
        // Refers to the wav, aiff or flac variable above, which outlives the table. Its first
        // presentFrames frames are what a salvaged render must contain.
        const juce::File& whole;
    };
    // One byte short leaves 57,599 bytes, or 9,599 whole frames of 6. Half plus 3 bytes is 28,803,
    // so 4,800 frames and a dropped remainder. 0xffffffff / 6 gives 715,827,882 frames, or
    // 14913.08 s at 48 kHz. The AIFF file keeps 19,200 bytes, 4,800 frames of 4. The 100 extra
    // FLAC bytes belong to an unfinished frame and add nothing.
    const Case cases[] = {
        { "WAV cut by one byte", wavBytes.saveAs (folder.getChildFile ("byte.wav"), wav.getSize() - 1), "0.20 s (9,600 frames)", "0.20 s (9,599 frames)", frames - 1, wav },
        { "WAV cut in half, inside a frame", wavBytes.saveAs (folder.getChildFile ("half.wav"), wavAudio + frames * 3 + 3), "0.20 s (9,600 frames)", "0.10 s (4,800 frames)", frames / 2, wav },
        { "WAV cut to its header", wavBytes.saveAs (folder.getChildFile ("header.wav"), wavAudio), "0.20 s (9,600 frames)", "0.00 s (0 frames)", 0, wav },
        { "WAV data size 0", sizeZero.saveAs (folder.getChildFile ("zero.wav"), wav.getSize()), "0.00 s (0 frames)", "0.20 s (9,600 frames)", frames, wav },
        { "WAV data size 0xffffffff", sizeUnknown.saveAs (folder.getChildFile ("ffff.wav"), wav.getSize()), "14913.08 s (715,827,882 frames)", "0.20 s (9,600 frames)", frames, wav },
        { "AIFF cut in half", FileBytes (aiff).saveAs (folder.getChildFile ("half.aiff"), aiffAudio + frames * 2), "0.22 s (9,600 frames)", "0.11 s (4,800 frames)", frames / 2, aiff },
        { "FLAC cut inside a frame", longFlac.saveAs (folder.getChildFile ("cut.flac"), flacCut + 100), "1.02 s (49,152 frames)", "0.77 s (36,864 frames)", flacPresent, flac },
        { "whole WAV with a chunk after its audio", chunkAfterAudio.saveAs (folder.getChildFile ("list.wav"), chunkAfterAudio.bytes.getSize()), nullptr, nullptr, frames, wav },
        { "empty WAV with a chunk behind its data", emptyWithChunk.saveAs (folder.getChildFile ("empty.wav"), emptyWithChunk.bytes.getSize()), nullptr, nullptr, 0, wav },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto output = folder.getChildFile ("out.wav");
        // Listed anew for each case, before the run, so that it stands for the folder without an
        // output.
        const auto before = filesInFolder();
        const juce::StringArray args { c.file.getFullPathName(), output.getFullPathName(), "--strength", "0", "--bit-depth", "32" };

        const auto strict = run (args);
        // A case without a declared text is a sound file, which must render without --salvage. The
        // others must be refused with one line that gives both lengths.
        if (c.declared != nullptr)
        {
            EXPECT_EQ (strict.exitCode, 1);
            ASSERT_EQ (linesOf (strict.output).size(), 1) << strict.output;
            for (const auto& part : { c.file.getFullPathName(), juce::String ("declares ") + c.declared, juce::String ("holds ") + c.present })
                EXPECT_TRUE (strict.output.contains (part)) << strict.output << "\nmissing: " << part;
            EXPECT_EQ (filesInFolder(), before);
        }
        else
        {
            EXPECT_EQ (strict.exitCode, 0) << strict.output;
            EXPECT_EQ (read (output).samples.getNumSamples(), c.presentFrames);
            // The salvage run below goes to the same path without --force and would be refused if
            // this output stayed.
            output.deleteFile();
        }

        auto salvageArgs = args;
        salvageArgs.add ("--salvage");
        const auto salvaged = run (salvageArgs);
        ASSERT_EQ (salvaged.exitCode, 0) << salvaged.output;
        const auto lines = linesOf (salvaged.output);
        // One line is the summary of the render. A damaged file adds a warning in front of it,
        // while a sound file must not be warned about even with --salvage.
        ASSERT_EQ (lines.size(), c.declared != nullptr ? 2 : 1) << salvaged.output;
        if (c.declared != nullptr)
        {
            EXPECT_TRUE (lines[0].startsWith ("quelor-render: warning: ")) << lines[0];
            EXPECT_TRUE (lines[0].contains (juce::String ("declares ") + c.declared) && lines[0].contains (juce::String ("holds ") + c.present)) << lines[0];
        }
        // Exactly the frames that are there, as they are there.
        EXPECT_EQ (largestDifference (firstFrames (read (c.whole).samples, c.presentFrames), read (output).samples), 0.0f);
        // The next case needs the path free, and its listing must not include this output.
        output.deleteFile();
    }
}

TEST_F (RenderCli, AWriteStoppedByAFileSizeLimitLeavesNothingBehind)
{
    const auto input = write ("in.wav", testsignals::noise (2, 48000, 10));
    const auto existing = write ("out.wav", testsignals::noise (2, 100, 11));
    // The old output is kept as bytes, because the listing of names would not show a changed
    // content.
    juce::MemoryBlock existingBytes;
    existing.loadFileAsData (existingBytes);
    const auto before = filesInFolder();

    // 288,000 bytes of audio against a limit of 100,000.
    const auto result = run ({ input.getFullPathName(), existing.getFullPathName(), "--force" }, 100000);
    // Writing past this limit raises SIGXFSZ, which by default ends the process. An exit code of 1
    // with a message means that the tool met the limit as an ordinary write error.
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_EQ (linesOf (result.output), juce::StringArray ("quelor-render: cannot write " + existing.getFullPathName() + ": File too large"));
    EXPECT_EQ (filesInFolder(), before);
    juce::MemoryBlock after;
    existing.loadFileAsData (after);
    // With --force the old file may be replaced only by a finished one, so after a failed write it
    // must be the same byte for byte.
    EXPECT_EQ (after, existingBytes);
}

TEST_F (RenderCli, NonFiniteInputIsCountedAndSilencedAndLeftOutOfThePeak)
{
    auto samples = testsignals::noise (2, 4800, 12, 0.25f);
    // Measured while all samples are still finite. The summary's input peak has to agree with it
    // to one decimal, which an infinite sample counted in would prevent.
    const float finitePeak = std::max (samples.getMagnitude (0, 0, 4800), samples.getMagnitude (1, 0, 4800));
    auto expected = samples;
    // 700 NaN, 700 infinite and 13 negative infinite samples: 1,413.
    for (int i = 0; i < 1413; ++i)
    {
        // Alternates the channels and moves on three frames each time, so no position is hit
        // twice. The last one is 3 * 1412 = 4236, inside the 4,800 frames.
        const int ch = i % 2, at = 3 * i;
        samples.setSample (ch, at, i < 700 ? std::numeric_limits<float>::quiet_NaN() : (i < 1400 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity());
        // The copy holds silence in the same places, which is what the render must make of the bad
        // samples while leaving their neighbours alone.
        expected.setSample (ch, at, 0.0f);
    }
    // Written at the default 32 bits, in floating point, because integer samples could not hold
    // NaN or infinity.
    const auto input = write ("nan.wav", samples);
    const auto output = folder.getChildFile ("out.wav");
    const auto result = run ({ input.getFullPathName(), output.getFullPathName(), "--strength", "0", "--bit-depth", "32" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto lines = linesOf (result.output);
    ASSERT_EQ (lines.size(), 2) << result.output;
    // The count is of samples over both channels, not of frames, and is grouped by thousands.
    EXPECT_EQ (lines[0], "quelor-render: warning: 1,413 NaN or infinite input samples were treated as silence");
    EXPECT_TRUE (lines[1].contains ("peak in " + juce::String (20.0f * std::log10 (finitePeak), 1) + " dBFS")) << lines[1];
    EXPECT_LE (largestDifference (expected, read (output).samples), 1e-6f);
}

TEST_F (RenderCli, BatchRendersEachFileAsASingleRenderWouldAndGoesOnPastAFailure)
{
    const auto inputs = folder.getChildFile ("in");
    ASSERT_TRUE (inputs.createDirectory());
    juce::Array<juce::File> files {
        write ("in/a.wav", testsignals::noise (2, 7000, 13)),
        write ("in/b.aiff", testsignals::noise (1, 5000, 14), 44100.0, 24),
        write ("in/d.flac", testsignals::noise (2, 6000, 15), 96000.0, 24),
    };
    const auto whole = write ("in/c.wav", testsignals::noise (2, 8000, 16), 48000.0, 24);
    // FileBytes has read the whole file into memory before saveAs writes over it, so the file can
    // be cut in place.
    const auto damaged = FileBytes (whole).saveAs (whole, static_cast<size_t> (whole.getSize() / 2));
    // Puts the damaged file third of four, so that one input still comes after it and shows that
    // the batch goes on.
    files.insert (2, damaged);

    const juce::StringArray settings { "--strength", "70", "--expanse", "on", "--block", "100", "--bit-depth", "16", "--keep-tail" };
    const auto outDir = folder.getChildFile ("out");
    auto args = juce::StringArray { "--out-dir", outDir.getFullPathName(), "--jobs", "2" };
    args.addArray (settings);
    for (const auto& file : files)
        args.add (file.getFullPathName());
    const auto batch = run (args);
    EXPECT_EQ (batch.exitCode, 1) << batch.output;
    // The test did not make this folder, so the batch did. Without --format each output keeps its
    // input's format, and the failed c.wav leaves nothing, not even a hidden temporary file.
    EXPECT_EQ (filesIn (outDir), juce::StringArray ({ "a.wav", "b.aiff", "d.flac" }));

    const auto lines = linesOf (batch.output);
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_TRUE (lines[lines.size() - 1].startsWith ("quelor-render: 4 files: 3 rendered, 1 failed")) << batch.output;
    // The full path is repeated in a line of its own at the batch's level, while the job's own
    // message below carries the file name in front.
    EXPECT_TRUE (lines.contains ("quelor-render: failed: " + damaged.getFullPathName())) << batch.output;
    EXPECT_TRUE (batch.output.contains ("quelor-render: c.wav: " + damaged.getFullPathName() + " is cut short")) << batch.output;

    const auto single = folder.getChildFile ("single");
    ASSERT_TRUE (single.createDirectory());
    for (const auto& name : { "a.wav", "b.aiff", "d.flac" })
    {
        SCOPED_TRACE (name);
        const auto reference = single.getChildFile (name);
        // The same settings as in the batch, so any difference comes from the way the batch passes
        // them on.
        args = settings;
        args.addArray ({ inputs.getChildFile (name).getFullPathName(), reference.getFullPathName() });
        ASSERT_EQ (run (args).exitCode, 0);
        EXPECT_EQ (formatOf (outDir.getChildFile (name)), formatOf (reference));
        // The samples must be identical, with no rounding allowed for: a batch may differ from
        // single renders only in how it runs them.
        EXPECT_EQ (largestDifference (read (reference).samples, read (outDir.getChildFile (name)).samples), 0.0f);
    }

    // Another format, and the damaged file salvaged: its half is what there is.
    const auto flacDir = folder.getChildFile ("flac");
    ASSERT_TRUE (flacDir.createDirectory());
    // Something already lies at this output's path, so the run also shows that --force reaches the
    // jobs of a batch.
    ASSERT_TRUE (flacDir.getChildFile ("a.flac").replaceWithText ("an older render"));
    const auto salvaged = run ({ "--out-dir", flacDir.getFullPathName(), "--format", "flac", "--salvage", "--force", "--jobs", "1", files[0].getFullPathName(), damaged.getFullPathName() });
    EXPECT_EQ (salvaged.exitCode, 0) << salvaged.output;
    EXPECT_EQ (filesIn (flacDir), juce::StringArray ({ "a.flac", "c.flac" }));
    // These arguments leave out --keep-tail, so the output is as long as the input.
    EXPECT_EQ (read (flacDir.getChildFile ("a.flac")).samples.getNumSamples(), 7000);
    // The bytes behind the data chunk's eight-byte header, divided by 6 for a 24-bit stereo frame.
    // The integer division drops a frame that was cut in the middle.
    EXPECT_EQ (read (flacDir.getChildFile ("c.flac")).samples.getNumSamples(), (damaged.getSize() - static_cast<juce::int64> (FileBytes (damaged).find ("data")) - 8) / 6);
}

TEST_F (RenderCli, SnapshotShowsTheEditorOpenedThroughTheHostInterface)
{
    const juce::File xvfbRun ("/usr/bin/xvfb-run");
    // The editor needs a display. Where the virtual one is missing the test is skipped and does
    // not count as failed.
    if (! xvfbRun.existsAsFile())
        GTEST_SKIP() << "xvfb-run is not installed";

    const auto picture = folder.getChildFile ("editor.png");
    juce::ChildProcess process;
    // Started directly because run() would put the tool's path first, and here xvfb-run has to
    // come first. Its -a picks a free display number, and -s hands the screen size to the server.
    ASSERT_TRUE (process.start (juce::StringArray { xvfbRun.getFullPathName(), "-a", "-s", "-screen 0 1280x1024x24", QUELOR_RENDER_EXECUTABLE, "--snapshot", picture.getFullPathName(), "--width", "214", "--strength", "100" }));
    // The output is read before waiting for the exit, so the child cannot get stuck on a full
    // pipe.
    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (60000));
    ASSERT_EQ (process.getExitCode(), 0u) << output;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 214);
    // Only the width is asked for; the height has to follow from it.
    EXPECT_EQ (image.getHeight(), 160);
    // At Strength 100 the knob's ring is lit amber: warm, bright pixels around the centre.
    int warm = 0;
    // The area is 75 by 70 pixels, 5,250 in all. Red must lead blue by more than 60, so white or
    // grey pixels do not count however bright they are.
    for (int y = 60; y < 130; ++y)
        for (int x = 70; x < 145; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 150 && c.getRed() > c.getBlue() + 60)
                ++warm;
    // About 2 percent of the area is enough, which leaves room for small changes in the drawing
    // but not for an unlit ring.
    EXPECT_GT (warm, 100);
}
