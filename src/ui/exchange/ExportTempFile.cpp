/*
 * Renders a MIDI file in memory, writes it into a newly made folder and keeps its descriptor open
 * as proof of identity. isIntact compares that descriptor with whatever the path names now, and
 * the destructor relies on the answer before it unlinks anything.
 */
#include "ui/exchange/ExportTempFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    bool writeAll (int descriptor, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);

        // One write() may take only part of the data: if 4096 of 10000 bytes go out, the loop
        // continues with the other 5904. An interrupted call is repeated; a result of zero counts
        // as failure, so the loop cannot spin.
        while (size > 0)
        {
            const auto written = ::write (descriptor, bytes, size);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            bytes += written;
            size -= (size_t) written;
        }

        return true;
    }
}

ExportTempFile::ExportTempFile (juce::File writtenFile, int openDescriptor)
    : file (std::move (writtenFile)), descriptor (openDescriptor)
{
}

ExportTempFile::~ExportTempFile()
{
    // Must come before the close, since isIntact needs the open descriptor; the folder follows
    // last because rmdir removes only empty ones.
    if (isIntact())
        ::unlink (file.getFullPathName().toRawUTF8());

    ::close (descriptor);

    // Fails, as it should, when someone else has put a file beside ours.
    ::rmdir (file.getParentDirectory().getFullPathName().toRawUTF8());
}

std::unique_ptr<ExportTempFile> ExportTempFile::write (const juce::MidiFile& midi, const juce::File& parentFolder,
                                                       int number)
{
    juce::MemoryOutputStream bytes (0x4000);

    // Rendering first means that a failure here leaves nothing on disk to undo.
    if (! midi.writeTo (bytes))
        return nullptr;

    // mkdtemp makes a new folder of mode 0700 under a name no one could have claimed beforehand.
    auto folderTemplate = parentFolder.getChildFile ("Swingloom_Export_XXXXXX").getFullPathName().toStdString();

    // Replaces the X's in place, so it needs a writable buffer, from which the real folder name is
    // then read.
    if (::mkdtemp (folderTemplate.data()) == nullptr)
        return nullptr;

    const juce::File folder { juce::String (folderTemplate.c_str()) };
    const auto target = folder.getChildFile ("Swingloom_Export_" + juce::String (number) + ".mid");

    const auto descriptor = ::open (target.getFullPathName().toRawUTF8(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (descriptor < 0)
    {
        ::rmdir (folder.getFullPathName().toRawUTF8());
        return nullptr;
    }

    if (! writeAll (descriptor, bytes.getData(), bytes.getDataSize()) || ::fsync (descriptor) != 0)
    {
        ::unlink (target.getFullPathName().toRawUTF8());
        ::close (descriptor);
        ::rmdir (folder.getFullPathName().toRawUTF8());
        return nullptr;
    }

    return std::unique_ptr<ExportTempFile> (new ExportTempFile (target, descriptor));
}

bool ExportTempFile::isIntact() const
{
    struct stat named {}, written {};

    // lstat does not follow links, so a symbolic link placed at the path fails the regular-file
    // test.
    return ::lstat (file.getFullPathName().toRawUTF8(), &named) == 0
        && ::fstat (descriptor, &written) == 0
        && S_ISREG (named.st_mode)
        && named.st_dev == written.st_dev
        && named.st_ino == written.st_ino;
}
