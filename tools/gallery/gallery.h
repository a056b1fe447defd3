#pragma once
// The window gallery: every window that can be shown without a meter or a clinic registers one or
// more shots here. The gallery program opens each shot on a copy of the shipped database (with its
// sample patients) in the chosen language and grabs it into <name>_<Language>.png.
//
// A shot lives in a file tools/gallery/shots_<area>.cpp of its own:
//
//     KELVANE_GALLERY_SHOT(menuMainLocked, {"Frm_MenuMain_locked",
//         [] { auto &m = FormOf<Frm_MenuMain>(); ...; m.show(); return static_cast<QWidget *>(&m); },
//         [] { FormUnload<Frm_MenuMain>(); }});
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

struct GalleryShot {
    QString name;                    // file-name stem: the window's class and, when needed, its state
    std::function<QWidget *()> open; // builds, fills and shows the window; returns the widget to grab
    std::function<void()> close;     // unloads what open made; may be empty
};

std::vector<GalleryShot> &G_GalleryShots();

struct GalleryRegistrar {
    explicit GalleryRegistrar(GalleryShot shot) { G_GalleryShots().push_back(std::move(shot)); }
};

// The user locale of the language shown (Japanese or United States English) for the time of a
// shot, with the short Saturday and Sunday names that the date columns' colours look for; the
// reset gives back what was there.
void S_ShotLocale_Set();
void S_ShotLocale_Reset();

class Frm_SmbgDataDisp;
class QDate;
// The day table of `patientId` (made the current patient) up to `last`, loaded and shown the way
// its opening does it, with no patient list to hide.
Frm_SmbgDataDisp &F_ShotDayTable_Open(const QString &patientId, const QDate &last);

// Printing into the preview: a stand-in printer chosen, the preview asked for, the graph pages
// registered; the preview a print button opened (nullptr when none); and back to no printer.
void S_ShotPrinter_Set();
QWidget *F_ShotPreview_Get();
void S_ShotPrinter_Reset();

#define KELVANE_GALLERY_SHOT(id, ...) static GalleryRegistrar kelvane_gallery_shot_##id(GalleryShot __VA_ARGS__)
