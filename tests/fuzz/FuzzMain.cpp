// libFuzzer's entry points for the harness of this executable. With
// TORV_FUZZ_SEEDS set to a folder, the executable writes its seed corpus
// there and exits instead of fuzzing.
#include "FuzzHarness.h"
#include "SeedFolder.h"

#include "engine/core/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ios>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("TORV_FUZZ_SEEDS")) {
        try {
            Fuzz::SeedFolder folder(seeds);
            Fuzz::kHarness.writeSeeds(folder);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Writing the seeds failed: %s\n", e.what());
            std::exit(1);
        }
        std::exit(0);
    }
    if (Fuzz::kHarness.setUp != nullptr) {
        Fuzz::kHarness.setUp();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A reader refuses bad data by throwing one of the project's own
    // exceptions; OpenReader reports a file it cannot open as a stream failure.
    try {
        Fuzz::kHarness.readInput(data, size);
    } catch (const TorvUtil::ArgumentException&) {
    } catch (const TorvUtil::InvalidOperationException&) {
    } catch (const TorvUtil::NotSupportedException&) {
    } catch (const TorvUtil::DataException&) {
    } catch (const TorvUtil::OpenGLESException&) {
    } catch (const TorvUtil::FreeTypeException&) {
    } catch (const std::ios_base::failure&) {
    }
    return 0;
}
