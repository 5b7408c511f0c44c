#include "game/core/Pool.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "game/core/PooledComponent.h"

namespace game {

namespace {
struct PoolsState {
    std::map<std::string, std::unique_ptr<Pool>, std::less<>> pools;
    std::map<std::string, Pool::Factory, std::less<>> templates;
    std::function<eng::GameObject*(const std::string&)> instantiate;
};

PoolsState& Pools() {
    return eng::Engine::Get().State<PoolsState>();
}
} // namespace

Pool& Pool::Of(const std::string& templateName) {
    auto& pools = Pools().pools;
    auto it = pools.find(templateName);
    if (it == pools.end()) it = pools.emplace(templateName, std::make_unique<Pool>(templateName)).first;
    return *it->second;
}

void Pool::SetInstantiator(std::function<eng::GameObject*(const std::string&)> instantiate) {
    Pools().instantiate = std::move(instantiate);
}

void Pool::RegisterTemplate(const std::string& templateName, Factory factory) {
    Pools().templates[templateName] = std::move(factory);
}

void Pool::Prune() {
    // Instances whose scene went away (or that were destroyed despite the rules) are forgotten.
    std::erase_if(all_, [](const auto& r) { return !r; });
    std::erase_if(free_, [](const auto& r) { return !r; });
    prunedSize_ = all_.size();
}

size_t Pool::Size() const {
    return static_cast<size_t>(
        std::count_if(all_.begin(), all_.end(), [](const auto& r) { return bool(r); }));
}

size_t Pool::FreeCount() const {
    return static_cast<size_t>(
        std::count_if(free_.begin(), free_.end(), [](const auto& r) { return bool(r); }));
}

PooledComponent* Pool::Create() {
    auto& state = Pools();
    eng::GameObject* object = nullptr;
    if (auto t = state.templates.find(name_); t != state.templates.end())
        object = t->second();
    else if (state.instantiate)
        object = state.instantiate(name_);
    if (!object) return nullptr;
    auto* pooled = object->GetComponent<PooledComponent>();
    if (!pooled) pooled = object->AddComponent<PooledComponent>();
    pooled->pool_ = this;
    const eng::Ref<PooledComponent> ref(pooled);
    pooled->OnDestroyEvent = [this, ref] {
        if (PooledComponent* p = ref.Get()) Return(*p);
    };
    // Pruning as the list doubles keeps both the list and the cost of a new instance bounded.
    if (all_.size() >= 2 * prunedSize_ + 16) Prune();
    all_.push_back(ref);
    pooled->ObjectInitiated();
    if (ref) pooled->Park();
    return ref.Get();
}

void Pool::Return(PooledComponent& instance) {
    if (instance.IsDestroyed() || instance.pool_ != this) return;
    // A second return of a free instance must not let two users share it.
    if (instance.waiting_) return;
    instance.waiting_ = true;
    free_.emplace_back(&instance);
}

PooledComponent* Pool::TakeFree() {
    // Stale entries are skipped where they stand instead of searching the whole pool each time.
    while (!free_.empty() && !free_.front())
        free_.pop_front();
    if (free_.empty()) return nullptr;
    PooledComponent* p = free_.front().Get();
    free_.pop_front();
    p->waiting_ = false;
    // An instance that came back because its component was switched off would otherwise come out
    // switched off: no updates, and no way back to the pool. The object is still hidden here, so
    // this delivers nothing until the caller shows it.
    if (!p->Enabled()) p->SetEnabled(true);
    return p;
}

void Pool::Warm(int count) {
    if (!warmed_) {
        warmed_ = true;
        PooledComponent* first = Create();
        if (!first) return;
        if (count < 0) count = first->initialPoolSize;
    }
    Prune();
    for (int guard = 0; static_cast<int>(all_.size()) < count && guard < 100000; ++guard)
        if (!Create()) return;
}

void Pool::PreLoad(int count) {
    Warm(std::max(count, 0));
}

PooledComponent* Pool::Get(bool enable) {
    if (!warmed_) Warm(-1);
    PooledComponent* p = TakeFree();
    if (!p) {
        Create();
        p = TakeFree();
    }
    if (p && enable) p->Object().SetActive(true);
    return p;
}

PooledComponent* Pool::Get(eng::GameObject* parent, bool resetTransform) {
    PooledComponent* p = Get(false);
    if (!p) return nullptr;
    eng::GameObject& o = p->Object();
    o.SetParent(parent, false);
    if (resetTransform) {
        o.SetLocalPosition(glm::vec3(0.0f));
        o.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    o.SetActive(true);
    return p;
}

PooledComponent* Pool::Get(eng::GameObject* parent, const glm::vec3& relativePosition,
                           const glm::quat& relativeRotation, bool enable) {
    PooledComponent* p = Get(false);
    if (!p) return nullptr;
    eng::GameObject& o = p->Object();
    o.SetParent(parent, false);
    o.SetLocalPosition(relativePosition);
    o.SetLocalRotation(relativeRotation);
    if (enable) o.SetActive(true);
    return p;
}

// ---- PooledComponent ------------------------------------------------------------------------

void PooledComponent::Fields(eng::FieldVisitor& v) {
    v.Value("initialPoolSize", initialPoolSize);
    v.Value("OneTimeUse", OneTimeUse);
}

void PooledComponent::PreLoad() {
    if (pool_) pool_->PreLoad(initialPoolSize);
}

void PooledComponent::PreLoad(int32_t Count) {
    if (pool_) pool_->PreLoad(Count);
}

void PooledComponent::NotifyFree() {
    if (OnDestroyEvent) {
        auto fn = OnDestroyEvent;
        fn();
    }
}

void PooledComponent::Park() {
    const bool live = IsActiveAndEnabled();
    Object().SetActive(false); // when live, the disable handler returns it
    if (!live) NotifyFree();
}

void PooledComponent::OnDisable() {
    // Being destroyed (scene unload, engine shutdown) is not a return to the pool.
    if (IsDestroyed() || Object().IsDestroyed()) return;
    Object().SetActive(false);
    NotifyFree();
}

void PooledComponent::Bind(eng::TypeBinder<PooledComponent>& b) {
    b.Op("PreLoad", [](PooledComponent& c, const eng::CallArg& a) {
        if (a.IsNone())
            c.PreLoad();
        else
            c.PreLoad(a.AsInt());
    });
}

} // namespace game
