// Data files are opened only when they are regular files: a named pipe in a
// file's place would block the open for ever, so it and every other kind of
// file is refused by looking, naming the file, before anything opens it.

#include "engine/core/BinaryReader.h"
#include "engine/core/RegularFile.h"

#include "support/BoundedRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using TestSupport::OpenFailure;
using TorvUtil::RegularFile;

namespace {

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::path(std::getenv("HOME")) / "regular-file";
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    std::string MakeRegular(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    std::string MakePipe(const std::string& name) const
    {
        EXPECT_EQ(::mkfifo(Path(name).c_str(), 0600), 0);
        return Path(name);
    }

    std::string MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(Path(name));
        return Path(name);
    }

    std::string MakeLink(const std::string& name, const std::string& target) const
    {
        std::filesystem::create_symlink(target, Path(name));
        return Path(name);
    }

    std::string MakeSocket(const std::string& name)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string path = Path(name);
        EXPECT_LT(path.size(), sizeof(address.sun_path));
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        return path;
    }

    std::filesystem::path m_folder;
    int m_socket = -1;
};

} // namespace

TEST_F(RegularFileTest, ARegularFileOrALinkToOneOpensWithItsSize)
{
    const std::string file = MakeRegular("data.pgame", "twelve bytes");
    for (const std::string& path : {file, MakeLink("link.pgame", file)}) {
        SCOPED_TRACE(path);
        RegularFile opened(path, "data file");
        EXPECT_GE(opened.GetDescriptor(), 0);
        EXPECT_EQ(opened.GetSize(), 12u);
        char first = 0;
        EXPECT_EQ(::read(opened.GetDescriptor(), &first, 1), 1);
        EXPECT_EQ(first, 't');
        const int descriptor = opened.Release();
        EXPECT_EQ(opened.GetDescriptor(), -1);
        ::close(descriptor);
    }
}

// The reader and the helper under it refuse every kind of file but a regular
// one with the same message, which names the file and says what it is.
TEST_F(RegularFileTest, EveryOtherKindOfFileIsRefusedNamingItWithoutWaiting)
{
    struct Case {
        const char* name;
        std::string path;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"a named pipe", MakePipe("pipe.plevel"), "it is a named pipe, not a regular file"},
        {"a link to a named pipe", MakeLink("pipe-link.plevel", MakePipe("target.plevel")),
         "it is a named pipe, not a regular file"},
        {"a folder", MakeFolder("folder.plevel"), "it is a folder, not a regular file"},
        {"an empty name's folder", MakeFolder("Levels") + "/", "it is a folder, not a regular file"},
        {"a character device", "/dev/null", "it is a character device, not a regular file"},
        {"a socket", MakeSocket("socket.plevel"), "it is a socket, not a regular file"},
        {"a missing file", Path("missing.plevel"), "No such file or directory"},
        {"a link to nothing", MakeLink("dangling.plevel", Path("nowhere")), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = "Cannot open data file \"" + c.path + "\": " + c.cause;
        EXPECT_EQ(OpenFailure([&] { RegularFile(c.path, "data file"); }), expected);
        EXPECT_EQ(OpenFailure([&] { TorvUtil::OpenReader(c.path); }), expected);
    }
}

// For libraries that open by name: only a path that is there and is no
// regular file is refused; a missing one is the library's to report.
TEST_F(RegularFileTest, ACheckByNameRefusesOnlyWhatIsThereAndIsNoRegularFile)
{
    EXPECT_EQ(OpenFailure([&] { RegularFile::RequireRegularIfPresent(MakeRegular("face.ttf", "x"), "font file"); }),
              "");
    EXPECT_EQ(OpenFailure([&] { RegularFile::RequireRegularIfPresent(Path("missing.ttf"), "font file"); }), "");
    const std::string pipe = MakePipe("pipe.ttf");
    EXPECT_EQ(OpenFailure([&] { RegularFile::RequireRegularIfPresent(pipe, "font file"); }),
              "Cannot open font file \"" + pipe + "\": it is a named pipe, not a regular file");
}
