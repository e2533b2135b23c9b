#include "SafeFileWrite.h"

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
    // Creates the file, which must not exist yet.
    explicit CheckedFileStream (const juce::File& file)
        : descriptor (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666))
    {
        if (descriptor < 0)
            cause = lastSystemError();
    }

    ~CheckedFileStream() override
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool opened() const { return descriptor >= 0 || closed; }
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
        closed = true;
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
    bool closed = false;
    juce::String cause;
    std::array<char, 1 << 16> buffer {};
    size_t buffered = 0;
    juce::int64 position = 0;
};
}

bool writeThroughTemporary (const juce::File& destination,
                            const std::function<bool (juce::OutputStream&)>& write,
                            juce::String& error)
{
    const auto temporary = destination.getSiblingFile ("." + destination.getFileName() + ".partial").getNonexistentSibling();
    juce::String cause;
    bool created = false;
    {
        auto stream = std::make_unique<CheckedFileStream> (temporary);
        created = stream->opened();
        const bool written = created && write (*stream);
        cause = stream->finish();
        if (cause.isEmpty() && ! written)
            cause = "the data could not be encoded";
    }
    if (cause.isEmpty() && std::rename (temporary.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
        cause = lastSystemError();

    if (cause.isEmpty())
        return true;
    // Only a file this call created is removed: another one of the same name is not ours.
    if (created)
        ::unlink (temporary.getFullPathName().toRawUTF8());
    error = "cannot write " + destination.getFullPathName() + ": " + cause;
    return false;
}

bool writePngThroughTemporary (const juce::File& destination, const juce::Image& picture, juce::String& error)
{
    return writeThroughTemporary (
        destination,
        [&picture] (juce::OutputStream& stream)
        { return juce::PNGImageFormat().writeImageToStream (picture, stream); },
        error);
}
