#include <chrono>
#include <cstdio>
#include "PieceRecorder.h"
#include "Replay.h"
#include "engine/render/TextureCache.h"
#include "SessionScript.h"
using namespace server;
int main(int argc, char** argv) {
    engine::render::TextureCache::keepForTheProcess(true);
    ReplaySettings s;
    s.resources = std::string(FUWARIKA_SOURCE_DIR) + "/resources";
    s.scratchDir = argc > 1 ? argv[1] : "/dev/shm";
    SessionToRecord r;
    r.script = e2e::firstSession();
    r.start = {defaultProfile(), ChainRandom{4821, {}}};
    r.host = {{"canUnityAdsShow", true}};
    RecordedSession rec = recordSession(r, s);
    if (!rec.ok) {
        printf("%s\n", rec.error.c_str());
        return 1;
    }
    for (int i = 0; i < 10; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        ReplayOutcome o = replay(rec.piece, r.start, s);
        auto t1 = std::chrono::steady_clock::now();
        printf("replay %d: %.1f ms wall, %.1f ms cpu, %ld frames ok=%d\n", i,
               std::chrono::duration<double, std::milli>(t1 - t0).count(), o.cpuSeconds * 1000, o.frames, o.ok);
    }
}
