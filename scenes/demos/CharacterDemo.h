#pragma once
// A lineup of the character models, the guards and the doll, each in a pose of its clips (--demo characters).
void BuildCharacterDemo();
