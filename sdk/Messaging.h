#pragma once
// Cloud messaging: a registration token, messages pushed by the "server" (the settings' message list) and the
// notification permission.
//
// Threads: onTokenReceived and onMessageReceived come on the main thread (in the input phase);
// RequestPermissionAsync finishes on the service's worker thread.
#include <map>
#include <optional>
#include <string>

#include "sdk/SdkEvent.h"
#include "sdk/Task.h"

namespace sdk {

struct MessageNotification {
    std::string title, body;
    std::optional<std::string> androidChannelId;  // set when the message has Android parameters
};

struct CloudMessage {
    std::string messageId, from, link;
    std::map<std::string, std::string> data;
    std::optional<MessageNotification> notification;
};

class MessagingService {
public:
    virtual ~MessagingService() = default;
    // Asks for the notification permission; faults when the user denies it. The token follows a moment after
    // the first request, then the settings' messages at their times.
    virtual Task<Unit> RequestPermissionAsync() = 0;

    SdkEvent<std::string> onTokenReceived;  // the token itself: keep it out of logs
    SdkEvent<CloudMessage> onMessageReceived;
};

}  // namespace sdk
