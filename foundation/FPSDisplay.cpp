/*
 * Copies the counter's four readings to their labels after each frame, taking the digits from a
 * table built once so that no number is formatted per frame.
 */
#include "foundation/FPSDisplay.h"

#include <algorithm>

#include "engine/core/GameObject.h"

using namespace engine;

const std::array<std::string, 100> FPSDisplay::stringsFrom00To99 = [] {
    std::array<std::string, 100> s;
    for (int i = 0; i < 100; ++i) s[i] = std::string{(char)('0' + i / 10), (char)('0' + i % 10)};
    return s;
}();

void FPSDisplay::Awake() {
    fpsCounter = gameObject->GetComponent<Plovis::FPSCounter>();
    // The first four entries also serve as the labels' starting colours, in the order of the array
    // below.
    if (coloring.size() < 4) return;
    Text* labels[] = {highestFPSLabel, averageFPSLabel, lowestFPSLabel, currentFPSLabel};
    for (int i = 0; i < 4; ++i)
        if (labels[i]) labels[i]->SetColor(coloring[i].color);
}

void FPSDisplay::LateUpdate() {
    if (!fpsCounter) return;
    Display(highestFPSLabel, fpsCounter->HighestFPS());
    Display(averageFPSLabel, fpsCounter->AverageFPS());
    Display(lowestFPSLabel, fpsCounter->LowestFPS());
    Display(currentFPSLabel, fpsCounter->CurentFPS());
}

void FPSDisplay::Display(Text* label, int fps) {
    if (!label) return;
    label->SetText(stringsFrom00To99[std::clamp(fps, 0, 99)]);
    if (!updateColor) return;
    // Bands are tested against the unclamped value: 144 is shown as 99 but coloured as 144. A
    // value below every minimum keeps the label's colour.
    for (const FPSColor& band : coloring)
        if (band.minimumFPS <= fps) {
            label->SetColor(band.color);
            break;
        }
}
