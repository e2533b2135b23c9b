// quelor-render reads what audio tools write, by content and not by name.
#include "RenderCliFixture.h"

namespace
{
// The tests that need sox skip themselves when nothing exists at this fixed path.
const juce::File soxProgram ("/usr/bin/sox");

// Runs sox (the files it makes are the ones tools write); returns whether it succeeded.
bool sox (const juce::StringArray& args)
{
    juce::ChildProcess process;
    auto command = args;
    command.insert (0, soxProgram.getFullPathName());
    // Only the error stream is captured, as sox puts its messages there.
    if (! process.start (command, juce::ChildProcess::wantStdErr))
        return false;
    // Reading until the stream closes comes before the wait, so sox cannot block on a full pipe.
    // The 30 seconds count from that point.
    const auto messages = process.readAllProcessOutput();
    return process.waitForProcessToFinish (30000) && process.getExitCode() == 0;
}

// The file sox makes from source with these options.
juce::File madeBySox (const juce::File& source, const juce::File& destination, const juce::StringArray& soxArgs)
{
    // sox applies format options to the file name that follows them, so they must stand between
    // source and destination.
    auto args = juce::StringArray { source.getFullPathName() };
    args.addArray (soxArgs);
    args.add (destination.getFullPathName());
    // A failure is recorded but does not stop the test, because gtest's ASSERT macros cannot be
    // used in a function that returns a value. The destination is returned either way.
    EXPECT_TRUE (sox (args)) << destination.getFileName();
    return destination;
}

// A 16-bit AIFF-C file of big-endian samples rewritten with little-endian
// ones, as the 'sowt' encoding has them.
juce::File asLittleEndian (const juce::File& aifc, const juce::File& destination)
{
    FileBytes bytes (aifc);
    auto* data = static_cast<juce::uint8*> (bytes.bytes.getData());
    // The compression type follows the chunk's name and size (8 bytes) and its channel count,
    // frame count, sample size and 10-byte sample rate (18 bytes), hence 26.
    std::memcpy (data + bytes.find ("COMM") + 26, "sowt", 4);
    // The samples begin after the chunk's name, size, offset and block size, four bytes each. The
    // swap runs to the end of the file, so SSND must be the last chunk and its offset zero.
    for (auto at = bytes.find ("SSND") + 16; at + 1 < bytes.bytes.getSize(); at += 2)
        std::swap (data[at], data[at + 1]);
    return bytes.saveAs (destination, bytes.bytes.getSize());
}

// The samples rounded to multiples of 2^-23, which every encoding of 24 bits
// or more holds exactly.
juce::AudioBuffer<float> onTheGridOf24Bits (juce::AudioBuffer<float> samples)
{
    // Scaling by 8388608, which is 2^23, is exact in floating point, so only the rounding changes
    // a sample: 0.1f scales to 838860.8125 and becomes 838861 / 8388608. The buffer came in by
    // value, so the caller's samples stay as they were.
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample (ch, i, std::round (samples.getSample (ch, i) * 8388608.0f) / 8388608.0f);
    return samples;
}

// A 16-bit WAV's fmt chunk and audio rewritten as RF64: its sizes in a ds64
// chunk, 0xffffffff in the RIFF and data size fields.
juce::File asRf64 (const juce::File& wav, const juce::File& destination)
{
    const FileBytes source (wav);
    const auto* bytes = static_cast<const juce::uint8*> (source.bytes.getData());
    const auto fmt = source.find ("fmt "), data = source.find ("data");
    // Counts the chunk's name and size field as well as its content, so a 16-byte PCM fmt chunk
    // gives 24 and can be copied in one piece.
    const auto fmtLength = 8 + juce::ByteOrder::littleEndianInt (bytes + fmt + 4);
    const juce::uint64 dataSize = juce::ByteOrder::littleEndianInt (bytes + data + 4);

    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    // All bits set tells a reader to take the real size from ds64. JUCE's writeInt and writeInt64
    // are little-endian, as the format requires.
    out.writeInt (-1);
    out.write ("WAVE", 4);
    out.write ("ds64", 4);
    // The content of ds64: three 64-bit numbers and a 32-bit table length, 3 * 8 + 4 bytes.
    out.writeInt (28);
    // Everything after the first 8 bytes of the file: "WAVE", the whole ds64 chunk (8 + 28), fmt,
    // the data header and the audio. With a 24-byte fmt and 28,000 bytes of audio that is 28,072.
    out.writeInt64 (static_cast<juce::int64> (4 + 36 + fmtLength + 8 + dataSize));
    out.writeInt64 (static_cast<juce::int64> (dataSize));
    // The frame count. The divisor is two channels of two bytes, so the source must be 16-bit
    // stereo: 28,000 bytes are 7,000 frames.
    out.writeInt64 (static_cast<juce::int64> (dataSize / 4));
    // No table of further chunk sizes follows.
    out.writeInt (0);
    out.write (bytes + fmt, fmtLength);
    out.write ("data", 4);
    out.writeInt (-1);
    out.write (bytes + data + 8, dataSize);
    EXPECT_TRUE (destination.replaceWithData (out.getData(), out.getDataSize()));
    return destination;
}

// The file with the 16-bit value at the position a chunk's name plus offset.
juce::File patched (const juce::File& file, const char* chunk, size_t offset, juce::uint16 value, const juce::File& destination)
{
    FileBytes bytes (file);
    // The offset counts from the first letter of the chunk's name, so 8 is the first byte of its
    // content.
    const auto at = bytes.find (chunk) + offset;
    // Low byte first, as WAV stores numbers: 0x0055 is written as 55 00. The file keeps its
    // length, so no size field needs changing.
    static_cast<juce::uint8*> (bytes.bytes.getData())[at] = static_cast<juce::uint8> (value & 0xff);
    static_cast<juce::uint8*> (bytes.bytes.getData())[at + 1] = static_cast<juce::uint8> (value >> 8);
    return bytes.saveAs (destination, bytes.bytes.getSize());
}
}

TEST_F (RenderCli, ReadsEveryCommonEncodingAsTheSameAudioInFloatingPoint)
{
    if (! soxProgram.existsAsFile())
        GTEST_SKIP() << "sox is not installed";
    // The grid is what lets the rows marked exact be compared with the source itself. Without it a
    // 24-bit file would already differ by its own rounding.
    const auto source = write ("source.wav", onTheGridOf24Bits (testsignals::noise (2, 7000, 21, 0.7f)));
    const auto mono = write ("mono.wav", onTheGridOf24Bits (testsignals::noise (1, 5000, 22, 0.7f)), 44100.0);

    struct Case
    {
        const char* name; // the encoded file; its extension need not say what it holds
        juce::StringArray soxArgs; // how sox makes it from the source (before the name)
        bool fromMono = false;
        // Whether the encoding holds every sample of the source as it is: then
        // the source is the reference, otherwise sox's decoding of the file.
        bool exact = false;
    };
    // Encodings of 8 or 16 bits and the two laws round the source, so they are not marked exact.
    // The rows named aiff-named, wav-named and flac-named carry an extension that contradicts
    // their content.
    const Case cases[] = {
        { "u8.wav", { "-b", "8", "-e", "unsigned-integer" } },
        { "s16.wav", { "-t", "wavpcm", "-b", "16" } },
        { "s24.wav", { "-t", "wavpcm", "-b", "24" }, false, true },
        { "s32.wav", { "-t", "wavpcm", "-b", "32" }, false, true },
        { "extensible-s24.wav", { "-t", "wav", "-b", "24" }, false, true },
        { "extensible-s16-mono.wav", { "-t", "wav", "-b", "16" }, true },
        { "f64.wav", { "-b", "64", "-e", "floating-point" }, false, true },
        { "ulaw.wav", { "-e", "u-law" } },
        { "alaw.wav", { "-e", "a-law" } },
        { "ulaw-mono.wav", { "-e", "u-law" }, true },
        { "s16.w64", { "-t", "w64", "-b", "16" } },
        { "f32.w64", { "-t", "w64", "-e", "floating-point", "-b", "32" }, false, true },
        { "s8.aiff", { "-t", "aiff", "-b", "8" } },
        { "s16.aif", { "-t", "aiff", "-b", "16" } },
        { "s24.aiff", { "-t", "aiff", "-b", "24" }, false, true },
        { "s32.aiff", { "-t", "aiff", "-b", "32" }, false, true },
        { "s16.aifc", { "-t", "aifc", "-b", "16" } },
        { "f32.aifc", { "-t", "aifc", "-e", "floating-point", "-b", "32" }, false, true },
        { "f64.aifc", { "-t", "aifc", "-e", "floating-point", "-b", "64" }, false, true },
        { "aiff-named.wav", { "-t", "aiff", "-b", "24" }, false, true },
        { "wav-named.aif", { "-t", "wav", "-b", "16" } },
        { "flac-named.dat", { "-t", "flac", "-b", "24" }, false, true },
        { "s16.flac", { "-b", "16" } },
    };

    // Both renders of a comparison use these same settings, so a difference can come only from how
    // the input was read. Output in 32-bit float keeps small differences visible, and --force lets
    // each case overwrite the files of the one before.
    const juce::StringArray settings { "--strength", "60", "--expanse", "on", "--bit-depth", "32", "--force" };
    const auto render = [&] (const juce::File& input, const juce::File& output)
    {
        auto args = settings;
        args.addArray ({ input.getFullPathName(), output.getFullPathName() });
        const auto result = run (args);
        // With the output names reused, a failed render could leave an earlier case's file to be
        // read, so the exit code has to be checked too.
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return read (output).samples;
    };

    const auto check = [&] (const juce::String& what, const juce::File& encoded, const juce::File& decodedBySox, const juce::File& exactSource)
    {
        SCOPED_TRACE (what);
        // The same audio as 32-bit float.
        auto reference = exactSource;
        // An empty File means the encoding loses precision. The reference is then sox's own
        // decoding, which holds the same rounded samples that the tool should read.
        if (reference == juce::File())
        {
            reference = folder.getChildFile ("reference.wav");
            EXPECT_TRUE (sox ({ decodedBySox.getFullPathName(), "-t", "wav", "-e", "floating-point", "-b", "32", reference.getFullPathName() }));
        }
        const auto expected = render (reference, folder.getChildFile ("expected.wav"));
        const auto rendered = render (encoded, folder.getChildFile ("rendered.wav"));
        // Two empty results would compare as equal. The sources have 7,000 and 5,000 frames, so
        // 4,000 is below both.
        EXPECT_GT (expected.getNumSamples(), 4000);
        EXPECT_EQ (largestDifference (expected, rendered), 0.0f);
    };

    for (const auto& c : cases)
    {
        const auto encoded = madeBySox (c.fromMono ? mono : source, folder.getChildFile (c.name), c.soxArgs);
        // For s24.wav the reference is source.wav and sox's decoder is not involved; for u8.wav it
        // is u8.wav as sox decodes it.
        check (c.name, encoded, encoded, c.exact ? (c.fromMono ? mono : source) : juce::File());
    }
    // RF64 written byte by byte from the 16-bit WAV, whose audio it carries.
    check ("RF64", asRf64 (folder.getChildFile ("s16.wav"), folder.getChildFile ("s16.rf64")), folder.getChildFile ("s16.wav"), {});

    // A batch writes what it cannot write in an input's own format as WAV.
    const auto outDir = folder.getChildFile ("batch");
    const auto batch = run ({ "--out-dir", outDir.getFullPathName(), folder.getChildFile ("s16.w64").getFullPathName(), folder.getChildFile ("f32.aifc").getFullPathName(), folder.getChildFile ("s16.flac").getFullPathName() });
    EXPECT_EQ (batch.exitCode, 0) << batch.output;
    // The Wave64 and AIFF-C inputs become WAV while FLAC stays FLAC. The two inputs named s16
    // therefore end as different files and do not collide.
    EXPECT_EQ (filesIn (outDir), juce::StringArray ({ "f32.wav", "s16.flac", "s16.wav" }));
}

TEST_F (RenderCli, AnEncodingThatIsNotReadIsRefusedByName)
{
    if (! soxProgram.existsAsFile())
        GTEST_SKIP() << "sox is not installed";
    // Written as 16-bit WAV so that patched can change the format tag in its fmt chunk.
    const auto source = write ("source.wav", testsignals::noise (2, 4800, 23), 48000.0, 16);
    const auto made = [&] (const char* name, const juce::StringArray& soxArgs)
    { return madeBySox (source, folder.getChildFile (name), soxArgs); };

    struct Case
    {
        juce::File file;
        // The text that must directly follow the file's path in the message.
        const char* named;
    };
    // Offset 8 in the fmt chunk is the format tag. One patched tag has a known name, which the
    // message must give; the other has none, so the number alone must appear. GSM 6.10 in WAV is
    // made at 8 kHz mono, the form that encoding is defined for.
    const Case cases[] = {
        { made ("ima.wav", { "-e", "ima-adpcm" }), "IMA ADPCM WAV is not supported" },
        { made ("ms.wav", { "-e", "ms-adpcm" }), "Microsoft ADPCM WAV is not supported" },
        { made ("gsm.wav", { "-e", "gsm-full-rate", "-r", "8000", "-c", "1" }), "GSM 6.10 WAV is not supported" },
        { patched (source, "fmt ", 8, 0x0055, folder.getChildFile ("mp3.wav")), "WAV encoding 0x0055 (MPEG Layer 3) is not supported" },
        { patched (source, "fmt ", 8, 0x1234, folder.getChildFile ("odd.wav")), "WAV encoding 0x1234 is not supported" },
        { made ("voc.voc", {}), "VOC (Creative Labs) files are not read" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.named);
        // Taken after all the inputs exist, so anything new in the later listing was left by the
        // refused run.
        const auto before = filesInFolder();
        const auto result = run ({ c.file.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName() });
        EXPECT_EQ (result.exitCode, 1);
        // Exactly one line: a refusal must not bring further messages from readers that were
        // tried.
        EXPECT_EQ (linesOf (result.output).size(), 1) << result.output;
        EXPECT_TRUE (result.output.startsWith ("quelor-render: cannot read " + c.file.getFullPathName() + ": " + c.named)) << result.output;
        // The general complaint about an unknown file would hide that the container was
        // recognised.
        EXPECT_FALSE (result.output.contains ("not a WAV")) << result.output;
        EXPECT_EQ (filesInFolder(), before);
    }
}

TEST_F (RenderCli, DamageIsFoundInEveryContainer)
{
    if (! soxProgram.existsAsFile())
        GTEST_SKIP() << "sox is not installed";
    // At 48 kHz this is 0.10 s, the duration in the expected messages.
    constexpr int frames = 4800;
    const auto source = write ("source.wav", onTheGridOf24Bits (testsignals::noise (2, frames, 24, 0.7f)));
    const auto made = [&] (const char* name, const juce::StringArray& soxArgs)
    { return madeBySox (source, folder.getChildFile (name), soxArgs); };
    const auto wave64 = made ("whole.w64", { "-t", "w64", "-b", "24" });
    // sox writes the big-endian file first and the helper turns it round, so the reader's sowt
    // path meets the same damage as the others.
    const auto sowt = asLittleEndian (made ("big.aifc", { "-t", "aifc", "-b", "16" }), folder.getChildFile ("whole.aifc"));
    const auto aiff = made ("whole.aiff", { "-t", "aiff", "-b", "24" });
    const auto rf64 = asRf64 (made ("whole16.wav", { "-t", "wavpcm", "-b", "16" }), folder.getChildFile ("whole.rf64"));

    // The frame count of an AIFF-C file's COMM chunk, and the 64-bit data size
    // of Wave64 (counting its 24-byte header) and of RF64, set to what a
    // recorder that never finished its header leaves.
    auto aiffUnfinished = FileBytes (aiff), sowtUnfinished = FileBytes (sowt), wave64Unfinished = FileBytes (wave64), rf64Unfinished = FileBytes (rf64);
    // An AIFF writer that never came back to its header also leaves the SSND
    // chunk's size at 8, its offset and block size fields only.
    for (auto* unfinished : { &aiffUnfinished, &sowtUnfinished })
        for (size_t i = 0; i < 4; ++i)
        {
            // AIFF numbers are big-endian, so the 8 goes in the last of the four size bytes. The
            // frame count sits at 10, after the name, the size and the two-byte channel count.
            auto* bytes = static_cast<juce::uint8*> (unfinished->bytes.getData());
            bytes[unfinished->find ("COMM") + 10 + i] = 0;
            bytes[unfinished->find ("SSND") + 4 + i] = i == 3 ? 8 : 0;
        }
    // A Wave64 chunk starts with a 16-byte identifier whose first letters are "data", and the size
    // follows it. As that size includes the 24-byte header, 24 means no audio.
    wave64Unfinished.putLittleEndian (wave64Unfinished.find ("data") + 16, 24);
    // The data size is the second 64-bit number in ds64, after the name, the chunk size and the
    // RIFF size: 4 + 4 + 8.
    rf64Unfinished.putLittleEndian (rf64Unfinished.find ("ds64") + 16, 0);

    struct Case
    {
        const char* what;
        juce::File file;
        const char* problem;
        // The frames a salvage must deliver: 2,399 for the cut files, all 4,800 where only the
        // header is wrong.
        int presentFrames;
        // Held by reference, so it must name a local that outlives the table, not a temporary.
        const juce::File& whole;
    };
    // Takes off half the frames and one byte more, so the cut falls inside a frame. For Wave64
    // that is 2,400 * 6 + 1 = 14,401 bytes, which leaves 2,399 whole frames and 5 bytes of
    // another; the broken frame must not be counted.
    const auto cut = [&] (const juce::File& file, const char* name, int bytesPerFrame)
    { return FileBytes (file).saveAs (folder.getChildFile (name), file.getSize() - (frames / 2) * bytesPerFrame - 1); };
    // The third argument of cut is the frame size in stereo: 6 bytes at 24 bits, 4 at 16. The
    // unfinished files keep their full length and differ from the whole ones in header fields
    // alone.
    const Case cases[] = {
        { "Wave64 cut short", cut (wave64, "cut.w64", 6), "is cut short: its header declares 0.10 s (4,800 frames) but the file holds 0.05 s (2,399 frames)", frames / 2 - 1, wave64 },
        { "AIFF-C (little-endian) cut short", cut (sowt, "cut.aifc", 4), "is cut short: its header declares 0.10 s (4,800 frames) but the file holds 0.05 s (2,399 frames)", frames / 2 - 1, sowt },
        { "RF64 cut short", cut (rf64, "cut.rf64", 4), "is cut short: its header declares 0.10 s (4,800 frames) but the file holds 0.05 s (2,399 frames)", frames / 2 - 1, rf64 },
        { "AIFF with no frame count", aiffUnfinished.saveAs (folder.getChildFile ("open.aiff"), aiff.getSize()), "has an unfinished header: it declares 0.00 s (0 frames) but the file holds 0.10 s (4,800 frames)", frames, aiff },
        { "AIFF-C (little-endian) with no frame count", sowtUnfinished.saveAs (folder.getChildFile ("open.aifc"), sowt.getSize()), "has an unfinished header: it declares 0.00 s (0 frames) but the file holds 0.10 s (4,800 frames)", frames, sowt },
        { "Wave64 with an empty data chunk", wave64Unfinished.saveAs (folder.getChildFile ("open.w64"), wave64.getSize()), "has an unfinished header: it declares 0.00 s (0 frames) but the file holds 0.10 s (4,800 frames)", frames, wave64 },
        { "RF64 with no data size", rf64Unfinished.saveAs (folder.getChildFile ("open.rf64"), rf64.getSize()), "has an unfinished header: it declares 0.00 s (0 frames) but the file holds 0.10 s (4,800 frames)", frames, rf64 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto output = folder.getChildFile ("out.wav");
        // At strength 0 the audio must come through unchanged, and 32-bit output adds no rounding,
        // so the samples can be compared directly with the input's.
        const juce::StringArray args { c.file.getFullPathName(), output.getFullPathName(), "--strength", "0", "--bit-depth", "32", "--force" };
        const auto strict = run (args);
        EXPECT_EQ (strict.exitCode, 1);
        // The whole output is compared, so a refusal may print nothing besides this line.
        EXPECT_EQ (strict.output.trim(), "quelor-render: " + c.file.getFullPathName() + " " + c.problem + "; --salvage renders what is there");

        auto salvageArgs = args;
        salvageArgs.add ("--salvage");
        const auto salvaged = run (salvageArgs);
        // Stops the test here, since the comparison below would otherwise read an out.wav left by
        // an earlier case.
        ASSERT_EQ (salvaged.exitCode, 0) << salvaged.output;
        // Only the start is compared, as a successful render may report more after the warning.
        EXPECT_TRUE (salvaged.output.startsWith ("quelor-render: warning: " + c.file.getFullPathName() + " " + c.problem + "; rendering what is there")) << salvaged.output;
        // The reference is the undamaged file in the same encoding, not source.wav, because the
        // 16-bit files have already rounded the samples. A salvage that shifted, dropped or
        // invented a frame would show as a difference.
        EXPECT_EQ (largestDifference (firstFrames (read (c.whole).samples, c.presentFrames), read (output).samples), 0.0f);
    }
}
