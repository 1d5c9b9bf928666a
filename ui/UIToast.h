#pragma once
// Least form until the toast screen lands: records and logs the toasts it is asked for.
#include <string>

class UIToast {
public:
    enum class Kind { Loading, Notification, Error, Unlock };
    static void ShowLoading(const std::string& mes, float timeAutoHide = 3.0f, const void* icon = nullptr);
    static void ShowNotice(const std::string& mes);
    static void ShowError(const std::string& mes);
    static void ShowUnlock(const std::string& mes, const void* sprite = nullptr);
    static void Hide(bool active = true);

    // What was shown last (for tests and the headless runner).
    static inline std::string lastMessage;
    static inline Kind lastKind = Kind::Notification;
    static inline int shownCount = 0;
};
