#pragma once
// ATTHelper: the tracking-consent step at the top of the start-up. This build asks the user nothing: the step
// returns at once and the consent state stays undetermined on every platform.
enum class ATTStatus { NOT_DETERMINED = 0, RESTRICTED = 1, AUTHORIZED = 2, DENIED = 3 };

class ATTHelper {
public:
    static void Init() {}
    static ATTStatus Status() { return ATTStatus::NOT_DETERMINED; }
};
