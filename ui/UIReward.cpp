/*
 * Runs a star collection from arrival to payout. Show picks the reward, plays the arrival and ends
 * in Arrive, which stores the new total and either finishes or offers the buttons. Storing also
 * redraws the bar, and with autoClaim the end of the bar's tween calls Claim, so a claim can come
 * from that tween, a button or a video. Claim and Decline both move on to another reward and put
 * the total back to nextValue. The ways out lead to Done, which runs the caller's action.
 */
#include "ui/UIReward.h"

#include <algorithm>
#include <exception>

#include "core/CharactersAsset.h"
#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"
#include "engine/tween/Tween.h"
#include "services/AdsManager.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

// The preference that holds the id of the reward on offer. CoinRewardId has the same text but is a
// value stored under this key, not a key itself.
constexpr const char* kRewardKey = "rewardDefault";

// Characters by ascending price, ties in the asset's order.
std::vector<std::shared_ptr<CharacterData>> ByPrice() {
    std::vector<std::shared_ptr<CharacterData>> out;
    if (CharactersAsset* a = DataManager::CharactersAsset())
        for (const auto& c : a->list)
            if (c) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a->unlockPrice < b->unlockPrice; });
    return out;
}

}  // namespace

void UIReward::Awake() {
    // Clearing the reward makes the next ChooseReward restore it from the preferences.
    reward = nullptr;
    if (claimButton) {
        claimButton->onClick.RemoveAllListeners();
        claimButton->onClick.AddListener([this] {
            // Claim makes the same test but returns silently; testing here lets the player be told
            // why nothing happens.
            if (collected() < collectToClaim)
                UIToast::ShowNotice("Keep moving to claim!");
            else
                Claim();
        });
    }
    if (claimByAdButton) {
        claimByAdButton->onClick.RemoveAllListeners();
        claimByAdButton->onClick.AddListener([this] {
            if (!AdsManager::IsConnected()) {
                UIToast::ShowNotice("Please check internet connection!");
                return;
            }
            Ref<UIReward> self(this);
            AdsManager::ShowVideoReward(
                [self](AdEvent e) {
                    // The component may be gone when the video ends. Then nothing is claimed, but
                    // the outcome is still announced.
                    if (e == AdEvent::Success && self) self->Claim();
                    AdsManager::ShowNotice(e);
                },
                gameObject->name, "collected_" + collectName);
        });
    }
    if (noThankButton) {
        noThankButton->onClick.RemoveAllListeners();
        noThankButton->onClick.AddListener([this] {
            Decline();
            Done();
        });
    }
    if (closeButton) {
        closeButton->onClick.RemoveAllListeners();
        closeButton->onClick.AddListener([this] { Hide(); });
    }
}

void UIReward::OnEnable() {
    if (!processSlider) return;
    processSlider->SetMinValue(0);
    processSlider->SetMaxValue((float)collectToClaim);
    // Set without notifying, so that resetting the bar does not look like a change to its
    // listeners.
    processSlider->SetValueWithoutNotify(0);
}

// ---- stored counters ----

int UIReward::collected() {
    // -1 means "not read yet": the preference is read once and the cached number serves from then
    // on.
    if (_collected == -1) _collected = Preferences::GetInt("collected_" + collectName, 0);
    return _collected;
}

// Stores a new total and redraws the bar. Without a reward, or with an unchanged total, nothing is
// stored and nextValue keeps its value, but the bar is still drawn.
void UIReward::SetCollected(int v) {
    if (v != collected() && reward) {
        // The surplus has to be worked out now, since Claim uses it later. With a threshold of 10,
        // a total of 13 gives 3, 8 gives 0, and 25 is cut from 15 to 9.
        nextValue = std::clamp(v - collectToClaimScaled(), 0, 9);
        _collected = v;
        Preferences::SetInt("collected_" + collectName, v);
        Preferences::Save();
    }
    DrawProgress(autoClaim);
}

int UIReward::claimped() {
    if (_claimped == -1) _claimped = Preferences::GetInt("claimped" + collectName, 0);
    return _claimped;
}

void UIReward::SetClaimped(int v) {
    if (v == claimped()) return;
    _claimped = v;
    Preferences::SetInt("claimped" + collectName, v);
    Preferences::Save();
}

int UIReward::collectToClaimScaled() {
    return collectToClaimScale < 2 ? collectToClaim : collectToClaimScale * collectToClaim * collected();
}

// ---- the reward ----

std::shared_ptr<CharacterData> UIReward::CoinReward() const {
    auto coins = std::make_shared<CharacterData>();
    coins->id = CoinRewardId;
    // The amount in this name and the 1000 that Claim pays are separate literals and have to be
    // changed together.
    coins->name = "1000 COINS";
    return coins;
}

void UIReward::DrawReward() {
    // Saved with each choice, so that the same reward is on offer after a restart.
    Preferences::SetString(kRewardKey, reward ? reward->id : "");
    Preferences::Save();
    std::shared_ptr<Sprite> picture = rewardDefault;
    if (reward && reward->id != CoinRewardId) {
        auto it = thumbnails.find(reward->thumbnail);
        if (it != thumbnails.end()) picture = it->second;
    }
    if (rewardImage) rewardImage->SetSprite(picture);
    if (rewardImageMask) rewardImageMask->SetSprite(picture);
}

// Settles which reward this showing offers: the one in memory, else the stored one, else the
// cheapest locked character, else coins.
void UIReward::ChooseReward() {
    const auto chars = ByPrice();
    if (!reward) {
        const std::string want = Preferences::GetString(kRewardKey, "");
        for (const auto& c : chars)
            if (c->id == want) reward = c;
        if (!reward && want == CoinRewardId) reward = CoinReward();
        if (!reward)
            for (const auto& c : chars)
                if (!c->isUnlocked) {
                    reward = c;
                    break;
                }
        if (!reward) reward = CoinReward();
    }
    // A restored or remembered character may have been unlocked in the meantime. It is replaced by
    // the cheapest locked one with a higher index, or by coins if there is none; unlike
    // ChooseNextReward, this does not go back to lower indexes.
    if (reward->isUnlocked) {
        std::shared_ptr<CharacterData> next;
        for (const auto& c : chars)
            if (!c->isUnlocked && c->index > reward->index) {
                next = c;
                break;
            }
        reward = next ? next : CoinReward();
    }
    DrawReward();
}

// Moves on from the current reward, whether it was claimed or declined. Say only characters with
// indexes 1 and 2 are locked: declining 1 offers 2, and declining 2 finds no higher index and goes
// back to 1. If 2 were the only one locked, the search would come back to 2 itself, and coins are
// offered instead.
void UIReward::ChooseNextReward() {
    const auto chars = ByPrice();
    const std::string had = reward ? reward->id : "";
    const int index = reward ? reward->index : -1;
    std::shared_ptr<CharacterData> next;
    for (const auto& c : chars)
        if (!c->isUnlocked && c->index > index) {
            next = c;
            break;
        }
    if (next) {
        reward = next->id == had ? CoinReward() : next;
    } else {
        for (const auto& c : chars)
            if (!c->isUnlocked) {
                next = c;
                break;
            }
        reward = !next || next->id == had ? CoinReward() : next;
    }
    DrawReward();
}

// ---- showing ----

void UIReward::HideButtons() {
    for (Button* b : {claimButton, claimByAdButton, noThankButton, closeButton})
        if (b) b->gameObject->SetActive(false);
}

void UIReward::Done() {
    // A copy is run because the action may call Show again, which replaces actionOnHide while the
    // function is still executing.
    Action a = actionOnHide;
    if (a) a();
}

void UIReward::Show(int count, Action onHide) {
    actionOnHide = std::move(onHide);
    // Cancels a delayed decline button left from an earlier showing; Arrive gives that call this
    // id.
    Tweens::KillById(GetInstanceID(), false);
    try {
        ::UserData* user = DataManager::UserData();
        // With no stars or a VIP user the caller's action runs at once, and no total is stored.
        if (count == 0 || (user && user->isVIP)) {
            Done();
            return;
        }
        HideButtons();
        // Star images start transparent at double size, the state from which ShowCollect fades
        // them in and shrinks them.
        for (Image* star : starImages)
            if (star) {
                Color c = star->color();
                c.a = 0;
                star->SetColor(c);
                star->transform->SetLocalScale(Vector3(2, 2, 2));
            }
        ChooseReward();
        Ref<UIReward> self(this);
        // Second half of the showing. On a screen that is already open, or has no animation, the
        // particles play first and the star images follow; after an opening animation both start
        // together. Either way Arrive waits for the particles.
        auto rest = [self, count](bool particlesFirst, bool cancellable) {
            if (!self) return;
            if (particlesFirst) {
                self->StartCoroutine(self->DOParticle(count, [self, count, cancellable] {
                    if (!self) return;
                    self->ShowCollect();
                    self->Arrive(count, cancellable);
                }));
            } else {
                self->ShowCollect();
                self->StartCoroutine(self->DOParticle(count, [self, count, cancellable] {
                    if (self) self->Arrive(count, cancellable);
                }));
            }
        };
        if (anim && anim->Status() == UIAnimStatus::IsShow) {
            rest(true, false);
        } else if (anim) {
            anim->Show(nullptr, [rest] { rest(false, true); });
        } else {
            rest(true, false);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("[UIReward] Show: ") + e.what());
        // The caller waits for its action, so a failure here still has to end in Done.
        Done();
    }
}

Routine UIReward::DOParticle(int count, Action onDone) {
    if (count > 0) {
        Emit(count);
        // The wait grows with the stars: 8 of them hold Arrive back for 1 second.
        co_await WaitForSecondsRealtime(count * 0.125f);
    }
    if (onDone) onDone();
}

void UIReward::Emit(int count) {
    if (collectParticle) {
        collectParticle->emission.enabled = true;
        collectParticle->emission.rateOverTime = MinMaxCurve(0);
        collectParticle->emission.SetBursts({ParticleBurst{0, 1, count, 0.25f}});
        collectParticle->Play();
    }
    // The stars a player sees: small stars rising from the bottom into the bar, one every 0.25 s.
    RectTransform* target = processSlider ? processSlider->GetComponent<RectTransform>() : nullptr;
    if (flyingStars.empty() || !target) return;
    for (int i = 0; i < count; ++i) {
        // Star objects are reused in turn. One flight takes 0.6 s and starts are 0.25 s apart, so
        // three objects suffice to have each free again (after 0.75 s); with two, a star would be
        // needed after 0.5 s, still in flight.
        GameObject* star = flyingStars[(size_t)i % flyingStars.size()];
        RectTransform* rt = star ? star->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        const Vector2 from{Random::Range(-300.0f, 300.0f), -900.0f};
        const Vector2 to = target->anchoredPosition();
        Ref<RectTransform> r(rt);
        Ref<GameObject> go(star);
        Tweens::Number(0, 1, 0.6f,
                       [r, from, to](float t) {
                           if (r) r->SetAnchoredPosition(Vector2::Lerp(from, to, t));
                       })
            .SetDelay(i * 0.25f)
            .SetEase(Ease::InOutCubic)
            .SetUpdate(true)
            .SetTarget(star)
            .OnStart([go, r, from] {
                if (!go) return;
                r->SetAnchoredPosition(from);
                go->SetActive(true);
            })
            .OnComplete([go] {
                if (go) go->SetActive(false);
            });
    }
}

void UIReward::ShowCollect() {
    if (collectGroup) collectGroup->SetActive(true);
    if (collect <= 0) return;
    // The number revealed comes from the collect setting, not from the count given to Show, and is
    // limited by the images available.
    for (int i = 0; i < (int)starImages.size() && i < collect; ++i) {
        Image* star = starImages[(size_t)i];
        if (!star) continue;
        Ref<Image> s(star);
        Tweens::Number(0, 1, 0.25f,
                       [s](float t) {
                           if (!s) return;
                           Color c = s->color();
                           c.a = t;
                           s->SetColor(c);
                           // The scale runs from 2 down to 1 while the alpha runs from 0 to 1.
                           const float k = 2 - t;
                           s->transform->SetLocalScale(Vector3(k, k, k));
                       })
            .SetDelay(i * 0.15f)
            .SetUpdate(true)
            .SetTarget(star);
    }
}

void UIReward::Arrive(int count, bool cancellable) {
    SetCollected(collected() + count);
    // Below the threshold there is nothing to claim, so the screen finishes without showing
    // buttons.
    if (!canClamp()) {
        Done();
        return;
    }
    if (claimButton) claimButton->gameObject->SetActive(true);
    if (claimByAdButton) claimByAdButton->gameObject->SetActive(true);
    Ref<UIReward> self(this);
    // The decline button comes 2.5 s after the claim buttons. Only a cancellable call gets the id
    // by which Show and Claim can kill it.
    Tween t = Tweens::DelayedCall(
        2.5f,
        [self] {
            if (self && self->noThankButton) self->noThankButton->gameObject->SetActive(true);
        },
        true);
    if (cancellable) t.SetId(GetInstanceID());
}

void UIReward::DrawProgress(bool thenClaim) {
    const int c = _collected < 0 ? 0 : _collected;
    const int T = collectToClaimScaled();
    if (processStatus) {
        processStatus->gameObject->SetActive(c < T);
        processStatus->SetText("0");
        if (c > 0 && c < T) {
            Ref<Text> label(processStatus);
            // The label counts up to ten times the stars, at most 100: 4 stars run from 0 to 40 in
            // 0.5 s.
            Tweens::ToText(
                [label](const std::string& s) {
                    if (label) label->SetText(s);
                },
                "0", std::to_string(std::min(10 * c, 100)), 0.125f * c, ScrambleMode::Numerals)
                .SetUpdate(true)
                .SetTarget(processStatus);
        }
    }
    if (processSlider) {
        Ref<Slider> bar(processSlider);
        Ref<UIReward> self(this);
        // The end value pulls the bar in from both ends: with a threshold of 10, 0 stars stop at
        // 1, 5 at 5 and 10 at 9. It is only for display, so the total must not be read back from
        // the slider.
        Tweens::To([bar] { return bar ? bar->value() : 0.0f; },
                   [bar](float v) {
                       if (bar) bar->SetValueWithoutNotify(v);
                   },
                   c + 0.1f * (T - 2 * c), 0.125f * c)
            .SetUpdate(true)
            .SetTarget(processSlider)
            .OnComplete([self, thenClaim] {
                if (self && thenClaim) self->Claim();
            });
    }
}

void UIReward::Claim() {
    Tweens::KillById(GetInstanceID(), false);
    // The bar's tween calls this after every redraw with autoClaim on, also for totals under the
    // threshold; this test turns those calls away. It also stops a second claim once the total has
    // dropped.
    if (!reward || collected() < collectToClaim) return;
    HideButtons();
    SetClaimped(claimped() + 1);
    // Unlocking comes before the save and before ChooseNextReward, which must no longer find this
    // character among the locked ones.
    reward->isUnlocked = true;
    if (reward->id != CoinRewardId) {
        if (CharactersAsset* a = DataManager::CharactersAsset()) a->SetCurrent(reward);
    } else {
        CoinManager::Add(1000, rewardImage ? rewardImage->transform : nullptr, nullptr);
    }
    DataManager::Save(true);
    ChooseNextReward();
    // The carried-over stars are drawn, not added again.
    SetCollected(nextValue);
    Done();
}

void UIReward::Decline() {
    HideButtons();
    // Declining a full bar costs the threshold just as a claim does, but unlocks and pays nothing.
    // Below the threshold, reward and total stay as they are.
    if (collected() >= collectToClaim) {
        ChooseNextReward();
        SetCollected(nextValue);
    }
}

void UIReward::Hide() {
    if (!anim) {
        Done();
        return;
    }
    Ref<UIReward> self(this);
    anim->Hide([self] {
        if (self) self->Done();
    });
}
