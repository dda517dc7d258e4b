// The Tahoma face of every window, registered from Debian's fonts-wine when the system lacks it.
#pragma once

#include <QFont>
#include <QString>

// Makes Tahoma available to Qt: the system's own if fontconfig knows one, else the free
// Tahoma of fonts-wine, else nothing (AppFont then falls back). Call once after the
// QGuiApplication exists; later calls do nothing.
void RegisterAppFonts();

// The family that AppFont uses: "Tahoma" when available, else a similar sans-serif.
QString AppFontFamily();

// Tahoma with a character height in pixels, as the window tables give it.
QFont AppFont(int pixelHeight, bool bold = false);
