// The benchmarks drawn over the demo mission: the program runs one game at
// a time, so the scene of one kind is kept for the benchmarks of that kind
// that follow it and stopped before a scene of another kind starts. The
// last one is stopped at exit, before the records its start made go.
#pragma once

#include <cstdlib>

struct HeldDemoSceneType {
    void* scene;
    void (*stop)(void*);
};

inline HeldDemoSceneType heldDemoScene;

inline void StopHeldDemoScene()
{
    if (heldDemoScene.stop)
        heldDemoScene.stop(heldDemoScene.scene);
    heldDemoScene = {};
}

template <typename SceneType>
void StopDemoScene(void* scene)
{
    delete (SceneType*)scene;
}

template <typename SceneType>
SceneType& HoldDemoScene()
{
    if (heldDemoScene.stop != StopDemoScene<SceneType>) {
        StopHeldDemoScene();
        heldDemoScene = {new SceneType(), StopDemoScene<SceneType>};
        // Exit handlers run before the destructors of what was made before
        // them, the scene's start among it.
        std::atexit(StopHeldDemoScene);
    }
    return *(SceneType*)heldDemoScene.scene;
}
