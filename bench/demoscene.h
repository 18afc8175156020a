// The benchmarks drawn over the demo mission: the program runs one game at
// a time, so the scene of one kind is kept for the benchmarks of that kind
// that follow it and stopped before a scene of another kind starts; the
// last one is stopped when the program ends.
#pragma once

struct HeldDemoSceneType {
    void* scene = nullptr;
    void (*stop)(void*) = nullptr;

    ~HeldDemoSceneType() { Stop(); }
    void Stop()
    {
        if (stop)
            stop(scene);
        scene = nullptr;
        stop = nullptr;
    }
};

inline HeldDemoSceneType heldDemoScene;

template <typename SceneType>
void StopDemoScene(void* scene)
{
    delete (SceneType*)scene;
}

template <typename SceneType>
SceneType& HoldDemoScene()
{
    if (heldDemoScene.stop != StopDemoScene<SceneType>) {
        heldDemoScene.Stop();
        heldDemoScene.scene = new SceneType();
        heldDemoScene.stop = StopDemoScene<SceneType>;
    }
    return *(SceneType*)heldDemoScene.scene;
}
