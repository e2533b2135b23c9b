#include "SafeFileWrite.h"

#include "Interruption.h"
#include "RawPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::String lastSystemError()
{
    return std::strerror (errno);
}

// A file stream that notices every failed write and keeps its cause. The
// framework's file stream does not report a short write (what a full disk or a
// file-size limit first gives), nor a failure in its final flush.
class CheckedFileStream final : public juce::OutputStream
{
public:
    // Takes over a file opened for writing.
    explicit CheckedFileStream (int descriptorToUse)
        : descriptor (descriptorToUse) {}

    ~CheckedFileStream() override
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool failed() const { return cause.isNotEmpty(); }

    bool write (const void* data, size_t size) override
    {
        if (failed())
            return false;
        const auto* bytes = static_cast<const char*> (data);
        if (buffered + size > buffer.size() && ! writeBuffer())
            return false;
        if (size >= buffer.size())
        {
            if (! writeAll (bytes, size))
                return false;
        }
        else
        {
            std::memcpy (buffer.data() + buffered, bytes, size);
            buffered += size;
        }
        position += static_cast<juce::int64> (size);
        return true;
    }

    void flush() override { writeBuffer(); }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! writeBuffer())
            return false;
        if (::lseek (descriptor, static_cast<off_t> (newPosition), SEEK_SET) < 0)
        {
            cause = lastSystemError();
            return false;
        }
        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    // Writes what is buffered, waits until the data is on the disk (some file
    // systems only report a full disk then) and closes the file. Returns the
    // first cause of failure, or an empty string.
    juce::String finish()
    {
        if (descriptor < 0)
            return cause;
        if (writeBuffer() && ::fsync (descriptor) != 0)
            cause = lastSystemError();
        if (::close (descriptor) != 0 && ! failed())
            cause = lastSystemError();
        descriptor = -1;
        return cause;
    }

private:
    bool writeBuffer()
    {
        if (failed())
            return false;
        const bool ok = writeAll (buffer.data(), buffered);
        buffered = 0;
        return ok;
    }

    bool writeAll (const char* bytes, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (descriptor, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                cause = written < 0 ? lastSystemError() : juce::String ("the file system took no more data");
                return false;
            }
            bytes += written;
            size -= static_cast<size_t> (written);
        }
        return true;
    }

    int descriptor;
    juce::String cause;
    std::array<char, 1 << 16> buffer {};
    size_t buffered = 0;
    juce::int64 position = 0;
};
}

std::string temporaryNameFor (const std::string& name, int attempt, size_t longestName)
{
    const std::string suffix = (attempt > 0 ? "." + std::to_string (attempt) : std::string()) + ".partial";
    if (1 + name.size() + suffix.size() <= longestName)
        return "." + name + suffix;
    // Shortened so that the hidden name fits, never inside a UTF-8 sequence,
    // and marked as shortened.
    auto kept = longestName - 2 - suffix.size();
    while (kept > 0 && (static_cast<unsigned char> (name[kept]) & 0xc0) == 0x80)
        --kept;
    return "." + name.substr (0, kept) + "~" + suffix;
}

bool isUnfinishedOutput (const std::string& name)
{
    const std::string suffix = ".partial";
    return name.size() > suffix.size() + 1 && name.front() == '.' && name.compare (name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool writeThroughTemporary (const std::string& destination, const juce::String& shownName, const std::function<bool (juce::OutputStream&)>& write, juce::String& error)
{
    const auto slash = destination.find_last_of ('/');
    const auto name = rawpath::fileName (destination);
    const auto limit = ::pathconf (rawpath::folder (destination).c_str(), _PC_NAME_MAX);
    const auto longestName = static_cast<size_t> (limit > 0 ? limit : 255);

    std::string temporary;
    int descriptor = -1;
    juce::String cause;
    for (int attempt = 0; descriptor < 0 && cause.isEmpty(); ++attempt)
    {
        temporary = (slash == std::string::npos ? std::string() : destination.substr (0, slash + 1)) + temporaryNameFor (name, attempt, longestName);
        // Registered as it is created, so that a stop removes it.
        interruption::createTemporary (temporary, [&]
                                       { return (descriptor = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)) >= 0; });
        if (descriptor < 0 && (errno != EEXIST || attempt >= 99))
            cause = lastSystemError();
    }

    const bool created = descriptor >= 0;
    if (created)
    {
        CheckedFileStream stream (descriptor);
        const bool written = write (stream);
        cause = stream.finish();
        if (cause.isEmpty() && ! written)
            cause = "the data could not be encoded";

        interruption::finishTemporary (temporary, [&]
                                       {
                                           if (cause.isEmpty() && std::rename (temporary.c_str(), destination.c_str()) != 0)
                                               cause = lastSystemError();
                                           // Only the file this call created is removed: another one of the same name is not ours.
                                           if (cause.isNotEmpty())
                                               ::unlink (temporary.c_str()); });
    }
    if (cause.isEmpty())
        return true;
    error = "cannot write " + shownName + ": " + cause;
    return false;
}

bool writeThroughTemporary (const juce::File& destination,
                            const std::function<bool (juce::OutputStream&)>& write,
                            juce::String& error)
{
    return writeThroughTemporary (destination.getFullPathName().toStdString(), destination.getFullPathName(), write, error);
}

bool writePngThroughTemporary (const juce::File& destination, const juce::Image& picture, juce::String& error)
{
    return writeThroughTemporary (
        destination,
        [&picture] (juce::OutputStream& stream)
        { return juce::PNGImageFormat().writeImageToStream (picture, stream); },
        error);
}
