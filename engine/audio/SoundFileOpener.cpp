/*
 * Screens a sound file in three steps: the path's kind, the opening, the header. A failure in the
 * last two becomes a warning and a null result.
 */
#include "engine/audio/SoundFileOpener.h"

#include "engine/audio/SoundFileCheck.h"
#include "engine/core/RegularFile.h"

#include <ios>
#include <iostream>

namespace TorvAudio {

std::unique_ptr<RegularFileStream> OpenCheckedSoundFile(const std::string& path, const std::string& what)
{
    // Stays outside the try: inside it, this std::ios_base::failure would shrink to a warning
    // instead of reaching the caller.
    TorvUtil::RegularFile::RequireRegularIfPresent(path, what);
    std::unique_ptr<RegularFileStream> stream;
    try {
        stream = std::make_unique<RegularFileStream>(path, what);
    } catch (const std::ios_base::failure& failure) {
        WarnUnplayable(path, what, failure.code().message());
        return nullptr;
    }
    const std::string fault = SoundFileCheck::Check(*stream);
    if (!fault.empty()) {
        WarnUnplayable(path, what, fault);
        return nullptr;
    }
    // The check has moved the read position, and the audio library must start at the header.
    stream->seek(0);
    return stream;
}

void WarnUnplayable(const std::string& path, const std::string& what, const std::string& cause)
{
    std::cout << "Warning: cannot play " << what << " '" << path << "': " << cause << std::endl;
}

} // namespace TorvAudio
