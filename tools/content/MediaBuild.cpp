#include "tools/content/MediaBuild.h"

namespace Content {

void BuildMedia(const boost::filesystem::path&, const boost::filesystem::path&)
{
}

} // namespace Content
