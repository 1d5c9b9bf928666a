#include "ui/UIToast.h"

#include "engine/core/Log.h"

namespace {
void Show(UIToast::Kind kind, const std::string& mes) {
    UIToast::lastMessage = mes;
    UIToast::lastKind = kind;
    ++UIToast::shownCount;
    engine::Log::Info("[UIToast] " + mes);
}
}  // namespace

void UIToast::ShowLoading(const std::string& mes, float, const void*) { Show(Kind::Loading, mes); }
void UIToast::ShowNotice(const std::string& mes) { Show(Kind::Notification, mes); }
void UIToast::ShowError(const std::string& mes) { Show(Kind::Error, mes); }
void UIToast::ShowUnlock(const std::string& mes, const void*) { Show(Kind::Unlock, mes); }
void UIToast::Hide(bool) {}
