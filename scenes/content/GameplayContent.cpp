#include "scenes/content/GameplayContent.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "core/MoneyInteractive.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/effects/ItemFx.h"
#include "gameplay/effects/Spin.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/weapons/Projectile.h"
#include "gameplay/weapons/WeaponGO.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

// A short burst of sparks (non-looping, stops when its particles are gone).
ParticleSystem* Burst(GameObject* go, Color a, Color b, int count, float speed, float life, float size) {
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = MinMaxCurve(life * 0.6f, life);
    ps->main.startSpeed = MinMaxCurve(speed * 0.5f, speed);
    ps->main.startSize = MinMaxCurve(size * 0.5f, size);
    ps->main.startColor = MinMaxGradient(a, b);
    ps->main.gravityModifier = 0.5f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = MinMaxCurve(0);
    ps->emission.SetBursts({ParticleBurst{0, count, 1, 0.01f}});
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.1f;
    ps->fade.enabled = true;
    ps->SetMaterial(Material::Create(Color::white(), ShadingModel::Unlit));
    return ps;
}

struct WeaponLook {
    WeaponId id;
    WeaponType type;
    const char* sound;
    const char* prop;  // the model (engine/anim/CharacterModels.h), along +Z with the grip at the origin
    float scale;       // toy figures hold oversized weapons
};

const std::vector<WeaponLook>& WeaponLooks() {
    static const std::vector<WeaponLook> looks = {
        {WeaponId::BaseBall, WeaponType::Melee, "sfx_melee_swing", "Prop_Bat", 1.5f},
        {WeaponId::Axe, WeaponType::Melee, "sfx_melee_swing", "Prop_Axe", 1.6f},
        {WeaponId::Boxing, WeaponType::Melee, "sfx_melee_swing", "Prop_Glove", 1.3f},
        {WeaponId::Pistol, WeaponType::Gun, "sfx_pistol_shot", "Prop_Pistol", 1.5f},
        {WeaponId::Ak, WeaponType::Gun, "sfx_rifle_shot", "Prop_Rifle", 1.4f},
        {WeaponId::Shotgun, WeaponType::Gun, "sfx_rifle_shot", "Prop_Shotgun", 1.4f},
        {WeaponId::Uzi, WeaponType::Gun, "sfx_pistol_shot", "Prop_Uzi", 1.5f},
        {WeaponId::Sniper, WeaponType::Gun, "sfx_rifle_shot", "Prop_Sniper", 1.3f},
        {WeaponId::Star, WeaponType::Throw, "sfx_throw_whoosh", "Prop_Star", 1.6f},
        {WeaponId::KnifeVesk, WeaponType::Throw, "sfx_throw_whoosh", "Prop_Knife", 1.6f},
        {WeaponId::KnifeBrannik, WeaponType::Throw, "sfx_throw_whoosh", "Prop_Cleaver", 1.5f},
        {WeaponId::Katana, WeaponType::Throw, "sfx_throw_whoosh", "Prop_Katana", 1.3f},
        {WeaponId::Hammer, WeaponType::Throw, "sfx_throw_whoosh", "Prop_Hammer", 1.8f},
    };
    return looks;
}

// The weapon's model under `parent`, scaled; a plain box when the prop is unknown.
GameObject* WeaponModel(const WeaponLook& look, Transform* parent) {
    GameObject* model = nullptr;
    if (const Prefab* p = Prefab::Find(look.prop)) model = Instantiate(*p, parent);
    if (!model)
        return shapes::Shape(PrimitiveType::Cube, "Model", parent, {0, 0, 0.2f}, {0.06f, 0.06f, 0.4f},
                             Color(0.4f, 0.4f, 0.45f));
    model->name = "Model";
    model->transform->SetLocalScale(Vector3::one() * look.scale);
    return model;
}

// A bullet (stops and hides on impact, one template for every gun) or a thrown weapon (its own model tumbling
// end over end, flying on through what it hits).
GameObject* BuildProjectile(const WeaponLook* thrown) {
    const bool bullet = !thrown;
    GameObject* root = GameObject::Create(bullet ? "Bullet" : "Thrown");
    root->tag = GameTags::Bullet;
    SphereCollider* c = root->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = bullet ? 0.15f : 0.3f;
    Rigidbody* body = root->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 0.1f;
    GameObject* visual = nullptr;
    if (bullet) {
        visual = shapes::Shape(PrimitiveType::Capsule, "Visual", root->transform, {}, {0.08f, 0.15f, 0.08f},
                               Color(1, 0.85f, 0.3f), shapes::Unlit);
        visual->transform->SetLocalEulerAngles({90, 0, 0});
    } else {
        visual = GameObject::Create("Visual", root->transform);
        GameObject* model = WeaponModel(*thrown, visual->transform);
        // Tumbles about its middle, not about the grip.
        model->transform->SetLocalPosition({0, 0, -0.15f * thrown->scale});
        Spin* spin = visual->AddComponent<Spin>();
        spin->axis = thrown->id == WeaponId::Star ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    }
    GameObject* impact = GameObject::Create("Impact", root->transform);
    ParticleSystem* fx = Burst(impact, Color(1, 0.9f, 0.5f), Color(1, 0.5f, 0.1f), 12, 3, 0.35f, 0.12f);
    Projectile* p = root->AddComponent<Projectile>();
    p->tf = root->transform;
    p->go = visual;
    p->hideGoOnTarget = bullet;
    p->rigid = body;
    p->speed = bullet ? 18.0f : 6.0f;
    p->particleOnTarget = fx;
    return root;
}

// Projectile templates, one pool each: the bullet shared by every gun, one per thrown weapon.
GameObject* ProjectileTemplate(const WeaponLook& look) {
    static Ref<GameObject> holder;
    static std::map<WeaponId, Ref<GameObject>> made;
    if (!holder) {
        // One set per engine run: dropped at shutdown so the next run builds its own.
        Engine::AddSystem(EnginePhase::Shutdown, 0, [] {
            holder.reset();
            made.clear();
        });
        holder = GameObject::Create("ProjectileTemplates");
    }
    const WeaponId key = look.type == WeaponType::Gun ? WeaponId::Random : look.id;
    Ref<GameObject>& t = made[key];
    if (!t)
        t = GameplayContent::MakeTemplate(look.type == WeaponType::Gun
                                              ? "Projectile_Bullet"
                                              : "Projectile_" + GameplayContent::WeaponPrefabName(look.id),
                                          holder->transform);
    return t.get();
}

GameObject* BuildWeapon(const WeaponLook& look) {
    GameObject* root = GameObject::Create("Weapon_" + GameplayContent::WeaponPrefabName(look.id));
    GameObject* model = WeaponModel(look, root->transform);
    GameObject* flash = GameObject::Create("AttackFx", root->transform);
    const MeshFilter* mf = model->GetComponent<MeshFilter>();
    const float front = mf && mf->sharedMesh ? mf->sharedMesh->bounds().max().z * look.scale : 0.4f;
    flash->transform->SetLocalPosition({0, 0, front});
    ParticleSystem* fx = look.type == WeaponType::Gun
                             ? Burst(flash, Color(1, 0.95f, 0.6f), Color(1, 0.6f, 0.2f), 8, 2, 0.12f, 0.15f)
                             : Burst(flash, Color(1, 1, 1, 0.8f), Color(0.8f, 0.9f, 1, 0.5f), 6, 1.5f, 0.2f, 0.1f);
    WeaponGO* w = root->AddComponent<WeaponGO>();
    w->weaponType = look.type;
    w->weaponId = look.id;
    w->particleOnAttack = fx;
    w->soundFxOnAttack = look.sound;
    w->model = model;
    if (look.type != WeaponType::Melee) w->projectile = ProjectileTemplate(look)->GetComponent<Projectile>();
    return root;
}

// A looping glow around a buffed gamer.
GameObject* BuildAura(bool shield) {
    GameObject* root = GameObject::Create(shield ? "Shield" : "Aura");
    if (shield) {
        shapes::Shape(PrimitiveType::Sphere, "Bubble", root->transform, {0, 1, 0}, {2, 2, 2},
                      Color(0.4f, 0.8f, 1, 0.35f), shapes::Unlit);
        return root;
    }
    ParticleSystem* ps = Burst(root, Color(0.3f, 1, 1, 0.8f), Color(0.2f, 0.6f, 1, 0.6f), 0, 0.6f, 0.8f, 0.2f);
    ps->main.loop = true;
    ps->main.duration = 1;
    ps->main.gravityModifier = -0.2f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    ps->emission.SetBursts({});
    ps->emission.rateOverTime = MinMaxCurve(30);
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.5f;
    return root;
}

// The bill's look, one mesh shared by every bill: the note, its lighter print and the seal in the middle.
const MeshPtr& BillMesh() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>("Bill");
        auto part = [&](PrimitiveType type, Vector3 at, Vector3 size, Color c) {
            Mesh p(*Primitives::Get(type));
            p.Transform(Matrix4x4::TRS(at, Quaternion::identity(), size));
            p.SetColors(std::vector<Color>(p.vertexCount(), c));
            m->Append(p);
        };
        part(PrimitiveType::Cube, {0, 0, 0}, {0.56f, 0.02f, 0.27f}, Color(0.36f, 0.72f, 0.36f));
        part(PrimitiveType::Cube, {0, 0.0105f, 0}, {0.44f, 0.002f, 0.18f}, Color(0.62f, 0.88f, 0.55f));
        part(PrimitiveType::Cylinder, {0, 0.0115f, 0}, {0.12f, 0.0015f, 0.12f}, Color(0.14f, 0.42f, 0.2f));
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

// A bill's fall, as paper falls: it drifts off to one side and sways on its way down, so bills dropped from one
// spot strew the ground around it; each rests a hair higher or lower than its neighbours, so overlapping bills do
// not flicker. All of it follows from the turn the bill appeared with (the bank's seeded draw), so bills take
// nothing from the game's random source. Once a bill has lain still for half a second its body turns kinematic,
// so a field strewn with bills costs no contacts; coming back from its pool, its pick-up makes it fall again.
class BillFlutter : public Behaviour {
public:
    Rigidbody* body = nullptr;
    BoxCollider* box = nullptr;

protected:
    void OnEnable() override {
        still_ = time_ = 0;
        const int turn = (int)std::lround(transform->localEulerAngles().y);
        Vector3 along = transform->forward();
        along.y = 0;
        drift_ = along.normalized() * (0.4f + 0.012f * (float)((turn * 37) % 100));
        if (box) box->size.y = 0.02f + 0.003f * (float)((turn * 13) % 8);
        if (body) body->SetAngularVelocity({0, (float)((turn * 7) % 9 - 4), 0});
    }
    void FixedUpdate() override {
        if (!body || body->isKinematic()) return;
        time_ += Time::deltaTime;
        const Vector3 v = body->velocity();
        if (v.y < -0.2f) {
            const float sway = 0.6f + 0.4f * std::sin(time_ * 7);
            body->SetVelocity({drift_.x * sway, v.y, drift_.z * sway});
        }
        still_ = v.sqrMagnitude() < 1e-4f || body->IsSleeping() ? still_ + Time::deltaTime : 0;
        if (still_ >= 0.5f) body->SetKinematic(true);
    }

private:
    Vector3 drift_;
    float still_ = 0, time_ = 0;
};

// A money bill: a light paper body that drifts down and lies where it lands, picked up by the user's gamer's
// touch. Bills meet only the ground, so a pile costs no more than its bills.
GameObject* BuildMoney() {
    GameObject* root = GameObject::Create("Money");
    root->layer = GameLayers::Money;
    root->AddComponent<MeshFilter>()->sharedMesh = BillMesh();
    static const MaterialPtr paper = shapes::Paint(Color::white());
    root->AddComponent<MeshRenderer>()->sharedMaterial = paper;
    Rigidbody* body = root->AddComponent<Rigidbody>();
    body->mass = 0.02f;
    body->drag = 1.5f;  // paper: it drifts down rather than drops
    body->angularDrag = 2;
    BoxCollider* box = root->AddComponent<BoxCollider>();
    box->size = {0.56f, 0.02f, 0.27f};
    // The reach meets gamers only, so a pile of bills makes no pairs among itself.
    GameObject* reach = GameObject::Create("Touch", root->transform);
    reach->layer = GameLayers::PlayerTouch;
    SphereCollider* touch = reach->AddComponent<SphereCollider>();
    touch->isTrigger = true;
    touch->radius = 0.7f;
    MoneyInteractive* money = root->AddComponent<MoneyInteractive>();
    money->amount = 10;
    money->rig = body;
    money->box = box;
    money->sphere = touch;
    auto* fall = root->AddComponent<BillFlutter>();
    fall->body = body;
    fall->box = box;
    return root;
}

GameObject* BuildMoneyText() {
    GameObject* root = GameObject::Create("MoneyText");
    TextMesh* text = root->AddComponent<TextMesh>();
    text->characterSize = 0.25f;
    text->bold = true;
    ItemFx* fx = root->AddComponent<ItemFx>();
    fx->among = text;
    return root;
}

GameObject* BuildTakeBullet() {
    GameObject* root = GameObject::Create("TakeBullet");
    Burst(root, Color(0.8f, 0.05f, 0.05f), Color(0.5f, 0, 0), 14, 2.5f, 0.5f, 0.12f);
    return root;
}

std::vector<std::unique_ptr<Prefab>>& Registered() {
    static std::vector<std::unique_ptr<Prefab>> prefabs;
    return prefabs;
}

void Add(const std::string& name, std::function<GameObject*()> build) {
    Registered().push_back(std::make_unique<Prefab>(Prefab{name, std::move(build)}));
    Prefab::Register(Registered().back().get());
}

}  // namespace

std::string GameplayContent::WeaponPrefabName(WeaponId id) {
    switch (id) {
        case WeaponId::BaseBall:
            return "BaseBall";
        case WeaponId::Axe:
            return "Axe";
        case WeaponId::Boxing:
            return "Boxing";
        case WeaponId::Star:
            return "Star";
        case WeaponId::KnifeVesk:
            return "KnifeVesk";
        case WeaponId::KnifeBrannik:
            return "KnifeBrannik";
        case WeaponId::Katana:
            return "Katana";
        case WeaponId::Hammer:
            return "Hammer";
        case WeaponId::Pistol:
            return "Pistol";
        case WeaponId::Ak:
            return "Ak";
        case WeaponId::Shotgun:
            return "Shotgun";
        case WeaponId::Uzi:
            return "Uzi";
        case WeaponId::Sniper:
            return "Sniper";
        default:
            return "Random";
    }
}

void GameplayContent::RegisterPrefabs() {
    if (!Registered().empty()) return;
    RegisterModelPrefabs();  // the weapons' models
    Add("Projectile_Bullet", [] { return BuildProjectile(nullptr); });
    for (const WeaponLook& look : WeaponLooks()) {
        if (look.type == WeaponType::Throw)
            Add("Projectile_" + WeaponPrefabName(look.id), [look] { return BuildProjectile(&look); });
        Add("Weapon_" + WeaponPrefabName(look.id), [look] { return BuildWeapon(look); });
    }
    Add("Fx_Money", BuildMoney);
    Add("Fx_MoneyText", BuildMoneyText);
    Add("Fx_Aura", [] { return BuildAura(false); });
    Add("Fx_Shield", [] { return BuildAura(true); });
    Add("Fx_TakeBullet", BuildTakeBullet);
}

ParticleSystem* GameplayContent::Burst(GameObject* go, Color a, Color b, int count, float speed, float life,
                                       float size) {
    return ::Burst(go, a, b, count, speed, life, size);
}

GameObject* GameplayContent::MakeTemplate(const std::string& prefab, Transform* parent) {
    RegisterPrefabs();
    const Prefab* p = Prefab::Find(prefab);
    if (!p) return nullptr;
    GameObject* t = Instantiate(*p, parent);
    t->name = prefab;
    t->SetActive(false);
    return t;
}

FxManager* GameplayContent::BuildFxManager(Transform* parent) {
    RegisterPrefabs();
    GameObject* go = GameObject::Create("FxManager", parent);
    GameObject* templates = GameObject::Create("Templates", go->transform);
    GameObject* hit = GameObject::Create("HitFx", go->transform);
    GameObject* bullet = GameObject::Create("BulletFx", go->transform);
    // A hit must read from across a field: a big bright burst.
    Burst(hit, Color(1, 1, 1), Color(1, 0.25f, 0.25f), 28, 4.5f, 0.6f, 0.34f);
    Burst(bullet, Color(1, 0.9f, 0.5f), Color(0.6f, 0.6f, 0.6f), 10, 2, 0.3f, 0.1f);
    ConstructionScope scope(go);
    FxManager* fx = go->AddComponent<FxManager>();
    fx->hitFx = hit->GetComponent<ParticleSystem>();
    fx->bulletFx = bullet->GetComponent<ParticleSystem>();
    fx->moneyPrefab = MakeTemplate("Fx_Money", templates->transform);
    fx->moneyFxPrefab = MakeTemplate("Fx_MoneyText", templates->transform)->GetComponent<ItemFx>();
    fx->magicAuraCyanFx = MakeTemplate("Fx_Aura", templates->transform);
    fx->protectShieldFx = MakeTemplate("Fx_Shield", templates->transform);
    fx->takeBulletFx = MakeTemplate("Fx_TakeBullet", templates->transform)->GetComponent<ParticleSystem>();
    for (const WeaponLook& look : WeaponLooks()) {
        WeaponGO* w =
            MakeTemplate("Weapon_" + WeaponPrefabName(look.id), templates->transform)->GetComponent<WeaponGO>();
        (look.type == WeaponType::Melee ? fx->meleeGOs
         : look.type == WeaponType::Gun ? fx->gunGOs
                                        : fx->throwGOs)
            .emplace_back(w);
    }
    return fx;
}

InputManager* GameplayContent::BuildInputManager(Transform* parent, bool stick) {
    GameObject* go = GameObject::Create("InputManager", parent);
    GameObject* canvasGo = CreateUIObject("JoystickCanvas", go->transform);
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(10);  // over the round, under every screen
    canvasGo->AddComponent<CanvasScaler>();
    // At rest both sit low in the middle; the manager hides them at the first release.
    auto stickImage = [&](const char* name, float diameter, std::shared_ptr<Sprite> sprite, Color color) {
        RectTransform* rt = GetRect(CreateUIObject(name, canvasGo->transform));
        rt->SetAnchors({0.5f, 0}, {0.5f, 0});
        rt->SetSizeDelta({diameter, diameter});
        rt->SetAnchoredPosition({0, 380});
        Image* image = rt->gameObject->AddComponent<Image>();
        image->SetSprite(std::move(sprite));
        image->SetColor(stick ? color : Color(color.r, color.g, color.b, 0));  // its shown look
        image->raycastTarget = false;  // a finger on the stick is a finger on the game, not on the UI
        return image;
    };
    ConstructionScope scope(go);
    InputManager* input = go->AddComponent<InputManager>();
    // The knob's centre reaches dragDistance (100 canvas units each); the ring holds it with its own half.
    const float reach = input->dragDistance * 100.0f, knob = 124.0f;
    input->dragAnchorImg =
        stickImage("DragAnchor", 2 * reach + knob * 0.6f, Sprites::Circle(256, 12), Color(1, 1, 1, 0.55f));
    Image* point = stickImage("DragPoint", knob, Sprites::Circle(128), Color(1, 1, 1, 0.9f));
    Shadow* shadow = point->gameObject->AddComponent<Shadow>();
    shadow->effectColor = Color(0, 0, 0, 0.25f);
    shadow->effectDistance = {0, -6};
    input->dragPointImg = point;
    return input;
}

SoliderController* GameplayContent::BuildGuard(const std::string& model, Vector3 position, float yaw,
                                               Transform* parent) {
    const Prefab* prefab = Prefab::Find(model);
    GameObject* go = prefab ? Instantiate(*prefab) : GameObject::Create("Guard");
    go->name = "Guard";
    if (parent) go->transform->SetParent(parent, false);
    go->transform->SetPosition(position);
    go->transform->SetEulerAngles(Vector3(0, yaw, 0));
    Transform* rifle = go->transform->Find("Rifle");
    GameObject* muzzle = GameObject::Create("Muzzle", rifle ? rifle : go->transform);
    muzzle->transform->SetLocalPosition(rifle ? Vector3(0, 0, 0.9f) : Vector3(0, 1.4f, 0.6f));
    ParticleSystem* flash = muzzle->AddComponent<ParticleSystem>();
    flash->main.loop = false;
    flash->main.playOnAwake = false;
    flash->main.duration = 0.05f;
    // Big enough to read from the far end of a field.
    flash->main.startLifetime = MinMaxCurve(0.07f, 0.13f);
    flash->main.startSpeed = MinMaxCurve(2, 5);
    flash->main.startSize = MinMaxCurve(0.45f, 0.85f);
    flash->main.startColor = MinMaxGradient(Color(1, 0.97f, 0.7f), Color(1, 0.6f, 0.1f));
    flash->emission.rateOverTime = MinMaxCurve(0);
    flash->emission.SetBursts({ParticleBurst{0, 16, 1, 0.01f}});
    flash->shape.angle = 12;
    flash->SetMaterial(Material::Create(Color::white(), ShadingModel::Unlit));
    // The shot's streak to its victim.
    GameObject* streak = GameObject::Create("Tracer", go->transform);
    LineRenderer* tracer = streak->AddComponent<LineRenderer>();
    tracer->startWidth = 0.14f;
    tracer->endWidth = 0.05f;
    tracer->startColor = Color(1, 0.95f, 0.6f, 1);
    tracer->endColor = Color(1, 0.75f, 0.3f, 0.6f);
    tracer->SetMaterial(shapes::Paint(Color(1, 1, 1, 0.99f), true));
    streak->SetActive(false);
    SoliderController* guard = go->AddComponent<SoliderController>();
    guard->gunEfx = flash;
    guard->tracer = tracer;
    return guard;
}

Rigidbody* GameplayContent::AddGamerBody(GameObject* go, float radius) {
    go->layer = GameLayers::Player;
    Rigidbody* body = go->AddComponent<Rigidbody>();
    body->mass = 3;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    CapsuleCollider* c = go->AddComponent<CapsuleCollider>();
    c->center = Vector3(0, 0.9f, 0);
    c->radius = radius;
    c->height = 1.8f;
    return body;
}
