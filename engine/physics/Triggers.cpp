// Trigger overlaps and body contacts: finding them, turning their changes into enter / stay / exit
// messages, and delivering those to the components that hear them.
#include <algorithm>

#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {

namespace {
uint8_t SideBit(int side) {
    return static_cast<uint8_t>(1u << side);
}

void Call(Component& c, ContactEvent kind, bool trigger, Collider& other) {
    if (trigger) {
        switch (kind) {
        case ContactEvent::Enter:
            return c.OnTriggerEnter(other);
        case ContactEvent::Stay:
            return c.OnTriggerStay(other);
        case ContactEvent::Exit:
            return c.OnTriggerExit(other);
        }
    }
    switch (kind) {
    case ContactEvent::Enter:
        return c.OnCollisionEnter(other);
    case ContactEvent::Stay:
        return c.OnCollisionStay(other);
    case ContactEvent::Exit:
        return c.OnCollisionExit(other);
    }
}

Contact MakeContact(Collider* x, Collider* y) {
    if (x->Id() > y->Id()) std::swap(x, y);
    return {PairKey(x->Id(), y->Id()), x, y, 0};
}
} // namespace

bool PhysicsWorldState::ShouldPair(const Proxy& a, const Proxy& b) const {
    if (!a.trigger && !b.trigger) return false;
    // Colliders of one body, or of one object without a body, are one thing and never meet.
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) {
        if (a.object == b.object) return false;
        // A trigger meets solid scenery only through a body; two triggers always meet.
        if (a.trigger != b.trigger) return false;
    }
    return LayersCollide(a.layer, b.layer);
}

void PhysicsWorldState::FindTriggerPairs() {
    newTriggers.clear();
    boundsScratch.clear();
    for (const Proxy& p : moving)
        boundsScratch.push_back(p.collider->Bounds());
    // The moving colliders are the same ones as last step unless the layout changed: most stay in
    // the cells they were filed under, and the grid refiles only when many left theirs.
    if (movingRefile)
        movingGrid.Build(boundsScratch, world.settings.cellSize);
    else
        movingGrid.Update(boundsScratch, world.settings.cellSize);
    movingRefile = false;
    pairScratch.clear();
    movingGrid.Pairs(pairScratch);
    for (const auto& [i, j] : pairScratch) {
        const Proxy& a = moving[i];
        const Proxy& b = moving[j];
        if (ShouldPair(a, b) && geom::Overlap(a.collider->Shape(), b.collider->Shape()))
            newTriggers.push_back(MakeContact(a.collider, b.collider));
    }
    // Triggers carried by a body also meet the static scenery.
    for (const Proxy& m : moving) {
        if (!m.trigger || !m.body) continue;
        queryScratch.clear();
        staticGrid.Query(m.collider->Bounds(), queryScratch);
        for (const uint32_t s : queryScratch) {
            const Proxy& st = statics[s];
            if (ShouldPair(m, st) && geom::Overlap(m.collider->Shape(), st.collider->Shape()))
                newTriggers.push_back(MakeContact(m.collider, st.collider));
        }
    }
    std::sort(newTriggers.begin(), newTriggers.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

void PhysicsWorldState::EndContacts(Collider& c) {
    for (auto* list : {&triggers, &collisions}) {
        const bool trigger = list == &triggers;
        std::erase_if(*list, [&](const Contact& k) {
            if (k.a != &c && k.b != &c) return false;
            // Only the partner hears of it, and only when it heard the enter.
            const uint8_t partner = k.a == &c ? SideBit(1) : SideBit(0);
            if (k.told & partner)
                departures.push_back({ContactEvent::Exit, trigger, k.key, k.a, k.b, partner});
            return true;
        });
    }
}

void PhysicsWorldState::QueueStepEvents() {
    // Merges the contacts found this step with the current ones: exits, then enters, then stays,
    // triggers before collisions, each in key order.
    for (int pass = 0; pass < 2; ++pass) {
        const bool trigger = pass == 0;
        std::vector<Contact>& current = trigger ? triggers : collisions;
        std::vector<Contact>& found = trigger ? newTriggers : newCollisions;
        std::vector<PendingEvent>& enters = enterScratch;
        std::vector<PendingEvent>& stays = stayScratch;
        enters.clear();
        stays.clear();
        size_t i = 0, j = 0;
        while (i < current.size() || j < found.size()) {
            if (j == found.size() || (i < current.size() && current[i].key < found[j].key)) {
                const Contact& k = current[i++];
                if (k.told) departures.push_back({ContactEvent::Exit, trigger, k.key, k.a, k.b, k.told});
            } else if (i == current.size() || found[j].key < current[i].key) {
                enters.push_back({ContactEvent::Enter, trigger, found[j].key, found[j].a, found[j].b, 3,
                                  static_cast<uint32_t>(j)});
                ++j;
            } else {
                found[j].told = current[i].told;
                stays.push_back({ContactEvent::Stay, trigger, found[j].key, found[j].a, found[j].b, 3,
                                 static_cast<uint32_t>(j)});
                ++i;
                ++j;
            }
        }
        current.swap(found);
        for (auto* list : {&enters, &stays})
            departures.insert(departures.end(), list->begin(), list->end());
    }
}

Contact* PhysicsWorldState::FindContact(bool trigger, uint64_t key, uint32_t hint) {
    std::vector<Contact>& list = trigger ? triggers : collisions;
    // The contact is where it was queued unless a collider left since.
    if (hint < list.size() && list[hint].key == key) return &list[hint];
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != list.end() && it->key == key ? &*it : nullptr;
}

bool PhysicsWorldState::StillDeliverable(size_t index, int side) {
    const PendingEvent& e = inflight[index];
    if (e.kind != ContactEvent::Exit) return FindContact(e.trigger, e.key, e.hint) != nullptr;
    Collider* self = side ? e.b : e.a;
    Collider* other = side ? e.a : e.b;
    return self && other && self->slot_ >= 0;
}

void PhysicsWorldState::DeliverSide(size_t index, int side, Collider* self, Collider* other) {
    const ContactEvent kind = inflight[index].kind;
    const bool trigger = inflight[index].trigger;
    // The collider's own object hears it, and the object of the body it is attached to.
    GameObject* receivers[2] = {&self->Object(), nullptr};
    if (self->body_ && &self->body_->Object() != &self->Object()) receivers[1] = &self->body_->Object();
    const Handle handles[2] = {receivers[0]->GetHandle(),
                               receivers[1] ? receivers[1]->GetHandle() : Handle{}};
    // A handler can end contacts or free objects only by taking a collider or a body out of the
    // world; while neither set changed, the contact and both receivers are as they were, and only a
    // requested destruction needs a look.
    const uint64_t colliderSet = world.ColliderSetVersion(), bodySet = bodiesVersion;
    bool changed = false;
    auto fetch = [&](int r) -> GameObject* {
        if (!handles[r]) return nullptr;
        if (changed) return static_cast<GameObject*>(engine.Resolve(handles[r]));
        return receivers[r]->IsDestroyed() ? nullptr : receivers[r];
    };
    for (int r = 0; r < 2; ++r) {
        GameObject* o = fetch(r);
        for (size_t k = 0; o && k < o->Components().size(); ++k) {
            Component& c = *o->Components()[k];
            if (!c.IsActiveAndEnabled()) continue;
            Call(c, kind, trigger, *other);
            // The call may have ended the contact or, through a scene unload, the object itself.
            if (!changed && (world.ColliderSetVersion() != colliderSet || bodiesVersion != bodySet))
                changed = true;
            if (changed && !StillDeliverable(index, side)) return;
            o = fetch(r);
        }
    }
}

void PhysicsWorldState::Deliver() {
    if (delivering) return;
    delivering = true;
    inflight.swap(departures);
    departures.clear();
    for (size_t i = 0; i < inflight.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            const PendingEvent& e = inflight[i];
            if (!(e.sides & SideBit(side))) continue;
            Collider* self;
            Collider* other;
            if (e.kind == ContactEvent::Exit) {
                if (!StillDeliverable(i, side)) continue;
                self = side ? e.b : e.a;
                other = side ? e.a : e.b;
            } else {
                // Enters and stays are deliverable while their contact lasts.
                Contact* k = FindContact(e.trigger, e.key, e.hint);
                if (!k) continue;
                if (e.kind == ContactEvent::Enter) k->told |= SideBit(side);
                self = side ? k->b : k->a;
                other = side ? k->a : k->b;
            }
            DeliverSide(i, side, self, other);
        }
    }
    inflight.clear();
    delivering = false;
}

} // namespace eng
