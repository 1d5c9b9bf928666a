#pragma once
// App-open ads: a mobile-ads SDK that loads one full-screen ad per request and shows it when asked.
//
// Threads: Load may be called from any thread; its answer and every event of a loaded ad come on the SDK's own
// worker thread (bring them to the main thread before touching engine objects).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sdk/SdkEvent.h"

namespace sdk {

enum class AdOrientation { Portrait, Landscape };

struct AdRequest {
    std::map<std::string, std::string> extras;
};

struct AdError {
    int code = 0;
    std::string domain = "local.ads";
    std::string message;
    const std::string& GetMessage() const { return message; }
    int GetCode() const { return code; }
};

namespace AppOpenErrorCode {
constexpr int InternalError = 0;
constexpr int InvalidRequest = 1;  // empty ad unit id
constexpr int NetworkError = 2;
constexpr int NoFill = 3;
constexpr int AlreadyShown = 4;  // show of an ad that was already shown (or destroyed)
constexpr int ShowFailed = 5;
}  // namespace AppOpenErrorCode

struct AdValue {
    std::string currencyCode;
    int64_t valueMicros = 0;  // the value in millionths of the currency unit
    int precision = 1;        // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

// A loaded app-open ad. One show per ad.
class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    virtual bool CanShowAd() = 0;
    virtual void Show() = 0;     // any thread
    virtual void Destroy() = 0;  // drops the ad; a later Show fails

    // ---- events, on the SDK's worker thread ----
    SdkEvent<> onAdFullScreenContentOpened;         // presented
    SdkEvent<> onAdFullScreenContentClosed;         // dismissed
    SdkEvent<AdError> onAdFullScreenContentFailed;  // failed to present
    SdkEvent<> onAdImpressionRecorded;
    SdkEvent<> onAdClicked;
    SdkEvent<AdValue> onAdPaid;
};

class AppOpenAds {
public:
    virtual ~AppOpenAds() = default;
    // Answered exactly once (or never, when the settings say so), on the worker thread: an ad, or an error.
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    virtual void Load(const std::string& adUnitId, AdOrientation orientation, const AdRequest& request,
                      LoadCallback callback) = 0;
};

}  // namespace sdk
