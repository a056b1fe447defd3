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
#include <QDate>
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
// The day table of `patientId` (made the current patient) up to `last`, loaded and shown the way
// its opening does it, with no patient list to hide.
Frm_SmbgDataDisp &F_ShotDayTable_Open(const QString &patientId, const QDate &last);

// Printing into the preview: a stand-in printer chosen, the preview asked for, the graph pages
// registered; the preview a print button opened (nullptr when none); and back to no printer.
void S_ShotPrinter_Set();
QWidget *F_ShotPreview_Get();
void S_ShotPrinter_Reset();

// The clinics the graph windows are shown for. Shipped: the shipped database as it is (sample
// patient D, mg/dL). Mmol: a clinic whose first start chose mmol/L (values with one decimal), its
// insulin sample patient over the same days; the Japanese screens stay in mg/dL, as their first
// start makes them. Meter60: that clinic after a reception of the meter simulator's 60 readings
// (ten days, four hours apart, values up to 19.9 mmol/L) for that patient, the ten days as the
// period: each slot it fills holds ten values, so the histograms' bars reach the top of the scale.
enum class T_ShotClinic { Shipped, Mmol, Meter60 };
const T_ShotClinic kShotClinics[] = {T_ShotClinic::Shipped, T_ShotClinic::Mmol, T_ShotClinic::Meter60};

// The patient and the period a graph window is opened for.
struct T_ShotData {
    QString patientId;
    QDate first, last;
};
// Lays the clinic out (the first start's unit choice, the reception) and gives the shot's data:
// `first` to `last` are the days a shot shows of the shipped samples; Meter60 shows its own.
T_ShotData F_ShotClinic_Set(T_ShotClinic clinic, const QDate &first, const QDate &last);
// The shot's name for the clinic: the name as it is, or with "_mmol" or "_meter60".
QString F_ShotClinic_Name(const QString &name, T_ShotClinic clinic);

// A graph shot registered once for each of `clinics` (all when not given).
struct GalleryClinicRegistrar {
    GalleryClinicRegistrar(const QString &name, const std::function<QWidget *(T_ShotClinic)> &open,
                           const std::function<void()> &close, std::vector<T_ShotClinic> clinics = {});
};

#define KELVANE_GALLERY_CLINIC_SHOT(id, ...) static GalleryClinicRegistrar kelvane_gallery_clinic_shot_##id(__VA_ARGS__)
#define KELVANE_GALLERY_SHOT(id, ...) static GalleryRegistrar kelvane_gallery_shot_##id(GalleryShot __VA_ARGS__)
