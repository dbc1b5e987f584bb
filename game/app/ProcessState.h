// The game's process-wide state (the two records, the banner flag, the scene
// changer's pending target, the sound manager, the scene table, the C library's
// generator, the fixed seed, the engine's once-only reports) put back as the
// library has it when it is loaded, so that every run in one process (the
// runner's, a test's, a benchmark's) starts like a fresh start of the app. The
// one list of those globals: a new one is added here.
#pragma once

void resetProcessState();
