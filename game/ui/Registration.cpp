#include "game/Registration.h"

#include "engine/content/Registry.h"
#include "game/ui/AlphaSetter.h"
#include "game/ui/AnimationEventListener.h"
#include "game/ui/AnimationPlayer.h"
#include "game/ui/AnimatorParamSetter.h"
#include "game/ui/BlendShapeSet.h"
#include "game/ui/LookAtCamera.h"
#include "game/ui/MaterialTiling.h"
#include "game/ui/ObjectSpinner.h"
#include "game/ui/OnScreenFollower.h"
#include "game/ui/ParticleRotator.h"
#include "game/ui/RenderPack.h"
#include "game/ui/ScreenCover.h"
#include "game/ui/Setting.h"
#include "game/ui/ShadowCastingManager.h"
#include "game/ui/WaveParticleHandler.h"

namespace game {

void RegisterUi(eng::Registry& r) {
    r.Register<ScreenCover>();
    r.Register<Setting>();
    r.Register<LookAtCamera>();
    r.Register<OnScreenFollower>();
    r.Register<AnimationPlayer>();
    r.Register<AlphaSetter>();
    r.Register<ObjectSpinner>();
    r.Register<AnimationEventListener>();
    r.Register<AnimatorParamSetter>();
    r.Register<BlendShapeSet>();
    r.Register<MaterialTiling>();
    r.Register<ParticleRotator>();
    r.Register<WaveParticleHandler>();
    r.Register<ShadowCastingManager>();
    r.Register<RenderPack>();
}

} // namespace game
