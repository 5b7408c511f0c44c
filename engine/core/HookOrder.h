// Where the engine's own phase hooks sit within their phase (lower runs first, equal values in the
// order added). The values keep the order the modules had when hooks ran in the order the modules
// were built in the program; docs/frame.md lists every hook with its name. Game and program hooks
// pick a value between these, or kAfterEngine.
#pragma once

namespace eng::hook_order {

// Phase::FrameStart
inline constexpr int kNavRebuild = 100;        // "nav.rebuild": the navmesh of changed geometry
inline constexpr int kNavWatchColliders = 200; // "nav.watch-colliders": walkable colliders came or went
inline constexpr int kAudio = 300;             // "audio": sources advance in real time
inline constexpr int kSceneSwapStart = 400;    // "scenes.swap": loads asked for after the last swap point
inline constexpr int kRemoteConfig = 500;      // "remote-config": the initialised notice after its delay

// Phase::PhysicsStep
inline constexpr int kPhysicsStep = 100; // "physics.step": bodies move, contacts are delivered

// Phase::Input
inline constexpr int kInputSample = 100;        // "input.sample": pushed events become this frame's state
inline constexpr int kUiLayoutAndRouting = 200; // "ui.layout-and-routing": rectangles, then pointer routing

// Phase::Animate
inline constexpr int kNavAgents = 100; // "nav.agents": agents walk what this frame asked for
inline constexpr int kAnimation = 200; // "animation": animators and clip players advance

// Phase::FrameEnd
inline constexpr int kPhysicsFrameEnd = 100; // "physics.frame-end": exits of destroyed colliders
inline constexpr int kSceneSwapEnd = 200;    // "scenes.swap": kept loads, background load steps
inline constexpr int kUrlOpener = 300;       // "url-opener": finished opener processes are reaped

// Program and game hooks that come after the engine's in any phase.
inline constexpr int kAfterEngine = 1000;

} // namespace eng::hook_order
