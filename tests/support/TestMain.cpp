// Every test process gets a user folder of its own, so that tests which run
// in parallel never share databases or settings, and nothing touches the
// real home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Mesa's drivers are built without frame pointers: the fast unwinder stops
// inside them, and their leaks then escape the suppressions in lsan.supp.
// Options given in ASAN_OPTIONS still take precedence.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    // With the slow unwinder, llvmpipe deadlocks as soon as it compiles a
    // shader: registering the JIT code's unwind tables allocates while holding
    // the unwinder's own lock. softpipe compiles nothing. A GALLIUM_DRIVER
    // given in the environment still wins.
    ::setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
    std::string pattern = (std::filesystem::temp_directory_path() / "nestwarden-test-XXXXXX").string();
    const char* home = ::mkdtemp(pattern.data());
    if (home == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path homePath(home);
    const std::filesystem::path dataPath = homePath / ".local" / "share";
    std::filesystem::create_directories(dataPath);
    ::setenv("HOME", home, 1);
    ::setenv("XDG_DATA_HOME", dataPath.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(homePath, ignored);
    return result;
}
