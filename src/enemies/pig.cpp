#include "enemies/pig.h"

#include "engine/line_renderer.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/so_manager.h"

namespace swapshot {

namespace {
Pig* PigOf(const engine::Ref<engine::GameObject>& ref) {
    engine::GameObject* o = ref.get();
    return o && !o->IsDestroying() ? o->GetComponent<Pig>() : nullptr;
}
}  // namespace

void Pig::Register() {
    engine::Registry::Get().Register<Pig>(kTypeName).Base<Dog>().Field("prePigLazer", &Pig::prePigLazer);
}

void Pig::Init() {
    Dog::Init();
    engine::GameObject* parent = gameObject().parent();
    Pigs.clear();
    for (engine::GameObject* o : SOManager::FindStageObjects(parent, SOType::Pig)) Pigs.emplace_back(o);
    host = true;
    for (auto& ref : Pigs)
        if (Pig* other = PigOf(ref); other && other != this && other->host) host = false;
    if (!host) {
        // Only the host keeps the ring (and hands it on): a ring of 2,000 pigs would otherwise hold 4 million
        // references.
        std::vector<engine::Ref<engine::GameObject>>().swap(Pigs);
        return;
    }
    LRs.assign(Pigs.size(), {});
    EC2Ds.assign(Pigs.size(), {});
    PigLazers.assign(Pigs.size(), {});
    const engine::ObjectTemplate* segment =
        prePigLazer.empty() ? nullptr : engine::Resources::Template(prePigLazer.name);
    for (size_t i = 0; i < Pigs.size() && segment; ++i) {
        engine::GameObject* laser = engine::Instantiate(*segment, parent);
        PigLazers[i] = laser;
        auto lines = laser->GetComponentsInChildren<engine::LineRenderer>(true);
        auto edges = laser->GetComponentsInChildren<engine::EdgeCollider2D>(true);
        if (!lines.empty()) LRs[i] = lines.front();
        if (!edges.empty()) EC2Ds[i] = edges.front();
    }
    SetLinePosition();
}

void Pig::DogStep() {
    Dog::DogStep();
    if (host) SetLinePosition();
}

void Pig::SetLinePosition() {
    // The pigs still there, in the group's order; a destroyed one drops out and the ring closes over the rest.
    std::vector<engine::Vec3> at;
    for (auto& ref : Pigs)
        if (PigOf(ref)) at.push_back(ref->position());
    const size_t live = at.size() >= 2 ? at.size() : 0;
    std::vector<engine::Collider2D*> moved;  // lasers whose ends moved, rebuilt together
    for (size_t i = 0; i < PigLazers.size(); ++i) {
        engine::GameObject* laser = PigLazers[i].get();
        if (!laser) continue;
        const bool shown = i < live;
        if (laser->activeSelf() != shown) laser->SetActive(shown);
        if (!shown) continue;
        const engine::Vec3 a = at[i], b = at[(i + 1) % live];
        if (engine::LineRenderer* line = LRs[i].get()) line->SetPositions({a, b});
        if (engine::EdgeCollider2D* edge = EC2Ds[i].get()) {
            if (edge->points.size() == 2 && edge->points[0] == a.xy() && edge->points[1] == b.xy()) continue;
            // Moved in place when it can be; those that cannot be are rebuilt together below.
            const size_t before = edge->points.size();
            if (before == 2 && edge->isActiveAndEnabled()) {
                edge->SetPoints({a.xy(), b.xy()});
            } else {
                edge->points = {a.xy(), b.xy()};
                moved.push_back(edge);
            }
        }
    }
    engine::Collider2D::RebuildAll(moved);
}

void Pig::OnDestroy() {
    if (!host) return;
    host = false;
    // Only references change hands here: the heir moves the ring in its next step.
    for (auto& ref : Pigs) {
        Pig* heir = PigOf(ref);
        if (!heir || heir == this) continue;
        heir->host = true;
        // The heir takes over this pig's group list along with the segments, replacing what its
        // own Init found.
        heir->Pigs = Pigs;
        heir->LRs = LRs;
        heir->EC2Ds = EC2Ds;
        heir->PigLazers = PigLazers;
        return;
    }
    // The last pig of the group: its ring goes with it.
    for (auto& ref : PigLazers)
        if (engine::GameObject* laser = ref.get()) world().Destroy(laser);
}

}  // namespace swapshot
