/*
 * Builds the surroundings a scene test runs in and undoes their effect on the process. The harness
 * makes a scratch directory, a driver writing into it, and then the saved globals, before it swaps
 * the recorders into the driver's context. Tests then act through the driver and read the results
 * back from the recorders' call lists. The free functions supply variations: a reduced resource
 * tree, a placeholder scene and a ready profile.
 */
#include "support/GameHarness.h"

#include <filesystem>
#include <memory>

#include "game/app/ProcessState.h"
#include "game/host/AdmobHelper.h"
#include "game/scenes/common/TouchLayer.h"

namespace testsupport {

engine::HeadlessDriver::Options gameDriverOptions(const std::string& assetRoot, const std::string& writableDir) {
    engine::HeadlessDriver::Options o;
    o.assetRoot = assetRoot;
    o.writableDir = writableDir;
    return o;
}

Recorders installRecorders(engine::HeadlessDriver& driver) {
    Recorders r;
    auto a = std::make_unique<engine::audio::RecordingAudioEngine>();
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It
    // does not own the recorder, so it must not be used once the context has let go of it.
    r.audio = a.get();
    driver.context().setAudio(std::move(a));
    auto b = std::make_unique<engine::platform::RecordingBridge>();
    r.bridge = b.get();
    driver.context().setBridge(std::move(b));
    return r;
}

GameGlobals::GameGlobals() : data_(g_GameData), status_(g_GameStatus), adShowing_(AdmobHelper::isAdShowing) {
    // The members were copied in the initializer list, so the reset cannot touch the values to be
    // put back.
    resetProcessState();
}

GameGlobals::~GameGlobals() {
    // The reset comes first; run after the assignments, it would wipe the values just restored.
    resetProcessState();
    g_GameData = data_;
    g_GameStatus = status_;
    AdmobHelper::isAdShowing = adShowing_;
}

std::string resourcesWithout(const std::string& tag, const std::function<bool(const std::string&)>& leaveOut) {
    namespace fs = std::filesystem;
    const fs::path from = resourcesDir();
    const fs::path to = makeTempDir(tag);
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), from);
        if (leaveOut(rel.generic_string())) {
            // Keeps the walk out of the folder; otherwise its files would be visited and linked
            // into a directory that was not made.
            if (it->is_directory()) it.disable_recursion_pending();
        } else if (it->is_directory()) {
            // The walk reaches a folder before its contents, so the directory exists by the time
            // links are placed in it.
            fs::create_directories(to / rel);
        } else {
            fs::create_symlink(it->path(), to / rel);
        }
    }
    return to.string();
}

engine::RefPtr<engine::Scene> standIn(const std::string& name) {
    auto scene = TouchLayer::createSceneWith<TouchLayer>();
    scene->setName(name);
    return scene;
}

std::string runningName(engine::Director& director) {
    auto* s = director.getRunningScene();
    return s ? s->getName() : "";
}

GameData freshProfile() {
    GameData d{};
    d.level = 1;
    d.money = 1000;
    d.sugar = d.fragrance = d.color = d.size = 100;
    d.optBgm = d.optSe = d.optOnomatope = true;
    for (bool& h : d.helpShown) h = true;
    return d;
}

GameHarness::GameHarness(const std::string& tag, const std::string& assetRoot)
    : writable(makeTempDir(tag)), driver(gameDriverOptions(assetRoot, writable)) {
    const Recorders r = installRecorders(driver);
    audio = r.audio;
    bridge = r.bridge;
}

void GameHarness::tapNode(engine::Node* node) {
    // A null node fails the test but returns only from this helper; the calling test body goes on.
    ASSERT_TRUE(node);
    const engine::Size s = node->getContentSize();
    driver.tap(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
}

int GameHarness::effectPlays(const std::string& path) const {
    int n = 0;
    for (const auto& c : audio->calls())
        if (c.op == "playEffect" && c.path == path) ++n;
    return n;
}

std::vector<engine::platform::BridgeCall> GameHarness::calls(const std::string& method) const {
    std::vector<engine::platform::BridgeCall> out;
    for (const auto& c : bridge->calls())
        if (c.method == method) out.push_back(c);
    return out;
}

}  // namespace testsupport
