// Particle settings, sounds and the cage model of the small effects' objects.
#include "effects/small/EffectRigs.h"

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextImage.h"

namespace cubby::effects {

namespace {

// The position is relative to the parent, so the child follows it as it moves.
GameObject* Child(GameObject& parent, const char* name, Vec3 localPosition = {}) {
  GameObject* go = parent.world().CreateGameObject(name, parent.transform());
  go->transform()->SetLocalPosition(localPosition);
  return go;
}

// A one-off emitter: every Play gives one burst of count particles.
ParticleSystem* OneShot(GameObject& go, int count) {
  auto* ps = go.AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 1.0f;
  // With no steady rate, the burst at time 0 is the only source of particles.
  ps->rateOverTime = 0.0f;
  ps->bursts = {Burst{0.0f, count}};
  // Particles already emitted stay where they were born when the character moves on.
  ps->simulationSpace = ParticleSimulationSpace::World;
  go.AddComponent<ParticleSystemRenderer>();
  return ps;
}

// Soft grey puffs that swell and fade.
ParticleSystem* Smoke(GameObject& go, int count, float size) {
  ParticleSystem* ps = OneShot(go, count);
  ps->shape = ParticleShape::Hemisphere;
  ps->shapeRadius = 0.3f;
  ps->startLifetime = {0.5f, 0.9f};
  ps->startSpeed = {0.8f, 1.8f};
  // Sizes span 60% to 100% of the argument: 0.7 gives 0.42 to 0.7.
  ps->startSize = {size * 0.6f, size};
  ps->startColor = {Color{0.85f, 0.85f, 0.88f, 0.9f}, Color{0.65f, 0.65f, 0.7f, 0.8f}};
  ps->sizeOverLifetime.keys = {{0.0f, 0.6f}, {1.0f, 1.4f}};
  ps->colorOverLifetime.keys = {{0.0f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
  return ps;
}

// The burst text as a texture, made once from the default font; null without a font.
std::shared_ptr<Texture> BurstTexture() {
  // The initialiser runs once and its result is kept, null included, so a font that appears later
  // is not picked up.
  static std::shared_ptr<Texture> texture = []() -> std::shared_ptr<Texture> {
    std::shared_ptr<Font> font = Font::Default();
    TextImageSettings s;
    s.fontSize = 72;
    s.color = Color::Hex(0xFFE14D);
    s.outlineWidth = 6;
    s.outlineColor = Color::Hex(0x2B2350);
    s.margin = 4;
    s.square = true;  // particles are square quads
    Image img = RenderTextImage(font.get(), kCageBurstText, s);
    if (img.empty()) return nullptr;
    return Texture2D::Create(img);
  }();
  return texture;
}

}  // namespace

// Builds the effect's parts as children of the hider and hands them to the component. The cage and
// the text start hidden; CageEffect::Play and Stop switch them on and off afterwards.
CageEffect* AddCageEffect(GameObject& hider, std::shared_ptr<Mesh> cageModel) {
  auto* cage = hider.AddComponent<CageEffect>();

  // Made even without a model, so cageMeshObject is set either way.
  GameObject* model = Child(hider, "Cage");
  if (cageModel) {
    auto* r = model->AddComponent<MeshRenderer>();
    r->mesh = std::move(cageModel);
    r->SetSharedMaterial(Material::Lit(Color::White(), "Cage"));  // the model's own colours
  } else {
    Log::Warning("AddCageEffect on '" + hider.name() + "': no cage model, the cage stays unseen");
  }
  model->SetActive(false);
  cage->cageMeshObject = model;

  cage->particleSmoke = Smoke(*Child(hider, "Smoke", {0, 0.2f, 0}), 14, 0.7f);

  // The text rises from over the head every 1.5 s while the hider stays caught.
  GameObject* textObject = Child(hider, "Text", {0, 1.9f, 0});
  ParticleSystem* text = OneShot(*textObject, 1);
  // Overrides OneShot's single run, so the burst at time 0 repeats each cycle. The lifetime of 1.4
  // s is shorter than the 1.5 s cycle, so one text is gone 0.1 s before the next appears.
  text->looping = true;
  text->duration = 1.5f;
  text->shape = ParticleShape::Point;
  text->startLifetime = 1.4f;
  text->startSpeed = 0.0f;
  text->gravityModifier = -0.08f;  // drifts up
  text->startSize = 1.3f;
  // Over a 1.4 s life the text grows to full size in the first 0.21 s, stays opaque until 0.98 s
  // and then fades out.
  text->sizeOverLifetime.keys = {{0.0f, 0.6f}, {0.15f, 1.0f}, {1.0f, 1.0f}};
  text->colorOverLifetime.keys = {
      {0.0f, Color::White()}, {0.7f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
  if (std::shared_ptr<Texture> tex = BurstTexture()) {
    // A copy, because the default material is shared and other particles must not show this text.
    // Without a texture the renderer keeps the material it has.
    auto m = ParticleSystemRenderer::DefaultMaterial()->Clone();
    m->SetMainTexture(tex);
    m->SetFloat("_Round", 0.0f);
    textObject->GetComponent<ParticleSystemRenderer>()->SetSharedMaterial(m);
  }
  // Play shows this object at the catch but starts the system only after kTextBurstDelay, and Stop
  // hides it again.
  textObject->SetActive(false);
  cage->particleText = text;

  // The release burst, started by CageEffect::Stop. Its gravity is positive, so unlike the text
  // these particles are pulled down.
  ParticleSystem* recure = OneShot(*Child(hider, "Recure", {0, 0.6f, 0}), 18);
  recure->shape = ParticleShape::Sphere;
  recure->shapeRadius = 0.5f;
  recure->startLifetime = {0.5f, 0.9f};
  recure->startSpeed = {1.5f, 3.0f};
  recure->startSize = {0.12f, 0.25f};
  recure->gravityModifier = 0.3f;
  recure->startColor = {Color::Hex(0xFFE14D), Color::Hex(0x7CF29A)};
  recure->colorOverLifetime.keys = {{0.0f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
  cage->particleRecure = recure;

  // Each clip gets its own child and source, so the release sound does not have to take over the
  // source still playing the catch sound.
  auto sound = [&](const char* name, std::shared_ptr<AudioClip> clip) {
    auto* s = Child(hider, name)->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    return s;
  };
  // Through the world's audio system, which hands a headless world clips it need not make.
  AudioSystem& audio = AudioSystem::Of(hider.world());
  cage->audioSourceCaught = sound("Caught", audio.Sound(kCaughtSound));
  cage->audioSourceRescued = sound("Rescued", audio.Sound(kRescuedSound));
  return cage;
}

MovingEffect* AddMovingEffect(GameObject& hider) {
  auto* effect = hider.AddComponent<MovingEffect>();
  ParticleSystem* smoke = Smoke(*Child(hider, "RunSmoke", {0, 0.05f, 0}), 6, 0.35f);
  // These replace the values Smoke has just set, so they must come after it: running puffs are
  // slower and shorter-lived than the cage's.
  smoke->startSpeed = {0.3f, 0.8f};
  smoke->startLifetime = {0.3f, 0.6f};
  effect->particleSmoke = smoke;
  return effect;
}

// The two emitters are children of the character, not of the feet; the foot transforms are only
// handed to the component along with the emitters' own.
SpeedBoostEffect* AddSpeedBoostEffect(GameObject& character, Transform* footLeft,
                                      Transform* footRight) {
  auto sparks = [&](const char* name) {
    GameObject* go = Child(character, name);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->playOnAwake = true;  // streams whenever shown
    ps->duration = 1.0f;
    // At 40 a second and lifetimes of 0.25 to 0.45 s, about 10 to 18 sparks per foot are alive at
    // a time.
    ps->rateOverTime = 40.0f;
    ps->simulationSpace = ParticleSimulationSpace::World;  // a trail behind the running foot
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.08f;
    ps->startLifetime = {0.25f, 0.45f};
    ps->startSpeed = {0.1f, 0.4f};
    ps->startSize = {0.08f, 0.16f};
    ps->startColor = {Color::Hex(0x5CE1FF), Color::Hex(0xFFF06A)};
    ps->sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 0.2f}};
    ps->colorOverLifetime.keys = {{0.0f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
    auto* r = go->AddComponent<ParticleSystemRenderer>();
    // Each emitter gets its own copy, so additive blending does not spread to other users of the
    // default material.
    auto m = ParticleSystemRenderer::DefaultMaterial()->Clone();
    m->SetBlend(BlendMode::Additive);  // glowing sparks
    r->SetSharedMaterial(m);
    // Hidden at first; since playOnAwake is set, showing the object is enough to start the stream.
    go->SetActive(false);
    return go->transform();
  };
  Transform* left = sparks("BoostLeft");
  Transform* right = sparks("BoostRight");
  auto* boost = character.AddComponent<SpeedBoostEffect>();
  boost->footLeftTransform = footLeft;
  boost->footRightTransform = footRight;
  boost->vfxLeftTransform = left;
  boost->vfxRightTransform = right;
  // The boost starts switched off, matching its hidden emitters; the caller gets the component
  // back and can enable it when a boost begins.
  boost->SetEnabled(false);
  return boost;
}

}  // namespace cubby::effects
