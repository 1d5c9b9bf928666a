#pragma once
// A test screen with every widget of the UI toolkit, laid out like the game's menus (elimination --demo ui).
void BuildUIDemo();
