#pragma once
// Internal: the factories of the local stand-ins (sdk/Services.cpp creates them at start).
#include <memory>

namespace sdk {
class AdNetworkA;
class AdNetworkB;
class AppOpenAds;
class AnalyticsApp;
class AnalyticsService;
class RemoteConfigService;
class MessagingService;
class AttributionService;
class LocalNotifications;
class DeviceService;
}  // namespace sdk

namespace sdk::local {

std::shared_ptr<AdNetworkA> MakeNetworkA();
std::shared_ptr<AdNetworkB> MakeNetworkB();
std::shared_ptr<AppOpenAds> MakeAppOpenAds();

// The analytics service's four faces share one state (the dependency check gates them all).
struct AnalyticsSuite {
    std::shared_ptr<AnalyticsApp> app;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<RemoteConfigService> remoteConfig;
    std::shared_ptr<MessagingService> messaging;
};
AnalyticsSuite MakeAnalytics();

std::shared_ptr<AttributionService> MakeAttribution();
std::shared_ptr<LocalNotifications> MakeNotifications();
std::shared_ptr<DeviceService> MakeDevice();

}  // namespace sdk::local
