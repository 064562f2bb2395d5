#pragma once
// A point of observation at each stage of an installation.
namespace vx {

// Called on the installing thread once a stage has been announced, before its
// work. The program's own definition (stage_hook.cpp, alone in its file so a
// definition linked ahead of the core takes its place) does nothing; a test
// build of the same sources links one that stops or fails the installation at
// a chosen stage, where a crash or a fault would hit it.
void stageReached(int pct);

}  // namespace vx
