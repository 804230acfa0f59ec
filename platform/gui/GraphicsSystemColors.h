#pragma once
// Pens and brushes of system colours (clBtnFace ...) are made with the colour's value at the
// time; after the system's colours change, this lets them be made again with the new values
// on their next use. Top-level windows call it on WM_SYSCOLORCHANGE.
void GraphicsSystemColorsChanged();
