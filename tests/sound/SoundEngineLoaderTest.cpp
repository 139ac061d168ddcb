#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "RecordingSoundOutput.h"
#include "SoundEngineLoader.h"

namespace {

namespace fs = std::filesystem;

struct LoadCase {
    const char* name;
    // Folders relative to the test's build folder, searched in this order.
    std::vector<std::string> folders;
    // A part of the one-line message; empty: loads.
    std::string error;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoundEngineLoaderTest : public testing::TestWithParam<LoadCase> {
protected:
    static void SetUpTestSuite()
    {
        const fs::path broken = fs::path(VELMORA_TEST_MODULES) / "engine-broken";
        fs::create_directories(broken);
        std::ofstream(broken / SOUND_ENGINE_FILE) << "not a shared object\n";
    }
};

TEST_P(SoundEngineLoaderTest, LoadsTheFirstModuleFoundOrSaysWhyNot)
{
    const LoadCase& c = GetParam();
    std::vector<std::string> folders;
    for (const std::string& folder : c.folders)
        folders.push_back(std::string(VELMORA_TEST_MODULES) + "/" + folder);
    const SoundEngineLoad load = LoadSoundEngine(folders);
    if (c.error.empty()) {
        ASSERT_NE(load.factory, nullptr) << load.error;
        EXPECT_EQ(load.error, "");
        SoundEngineConfig config;
        config.soundfont = "FluidR3_GM.sf2";
        const std::unique_ptr<CSoundOutput> output(load.factory(config));
        const auto* recording = dynamic_cast<const CRecordingSoundOutput*>(output.get());
        ASSERT_NE(recording, nullptr);
        EXPECT_EQ(recording->preloads, std::vector<std::int32_t>{14});
        ASSERT_NE(load.midiFactory, nullptr);
        MidiInputConfig midi;
        midi.route = MidiInputConfig::Route::Port;
        midi.port = "20:0";
        std::string error;
        EXPECT_EQ(load.midiFactory(midi, error), nullptr);
        EXPECT_EQ(error, "20:0");
        return;
    }
    EXPECT_EQ(load.factory, nullptr);
    EXPECT_EQ(load.midiFactory, nullptr);
    EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SoundEngineLoaderTest,
    testing::Values(LoadCase{"Current", {"engine-current"}, ""},
                    LoadCase{"FirstFolderWithoutModule", {"nowhere", "engine-current"}, ""},
                    LoadCase{"FirstModuleWins", {"engine-old", "engine-current"}, "belongs to another version"},
                    LoadCase{"WithoutMidiInput", {"engine-sound-only"}, "belongs to another version"},
                    LoadCase{"NoModule", {"nowhere", "nor-here"}, "velmora-engine.so is not in "},
                    LoadCase{"NotASharedObject", {"engine-broken"}, "could not be loaded"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

}  // namespace
