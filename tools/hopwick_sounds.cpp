// hopwick-sounds [DIR]: prints each effect and tune with its length in
// samples and its checksum, the lines the tests pin natively and under
// Node; with DIR, writes each to DIR/NAME.wav as well, to listen to or to
// look at.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "audio/Sounds.h"
#include "audio/Wav.h"

namespace {

using namespace hopwick::audio;

bool Report(std::string_view name, const Samples& samples, const char* dir) {
    std::printf("%.*s %zu %016" PRIx64 "\n", static_cast<int>(name.size()), name.data(), samples.size(),
                Checksum(samples));
    if (dir == nullptr) return true;
    const std::string path = std::string(dir) + "/" + std::string(name) + ".wav";
    const std::string bytes = WavBytes(samples);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush()) return true;
    std::fprintf(stderr, "hopwick-sounds: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "Usage: hopwick-sounds [DIR]\n");
        return 2;
    }
    const char* dir = argc == 2 ? argv[1] : nullptr;
    // A folder not there yet is made; what stops that is said once, not for
    // every sound.
    std::error_code error;
    if (dir != nullptr && !std::filesystem::create_directories(dir, error) && error) {
        std::fprintf(stderr, "hopwick-sounds: cannot make the folder %s: %s\n", dir, error.message().c_str());
        return 1;
    }
    SoundBank bank;
    bank.RenderAll();
    bool ok = true;
    for (std::size_t i = 0; i < kCueCount; ++i) {
        const auto cue = static_cast<Cue>(i);
        ok = Report(CueName(cue), *bank.Effect(cue), dir) && ok;
    }
    for (std::size_t i = 0; i < kTuneCount; ++i) {
        const auto tune = static_cast<Tune>(i);
        ok = Report(std::string("tune-") + std::string(TuneName(tune)), *bank.Music(tune), dir) && ok;
    }
    return ok ? 0 : 1;
}
