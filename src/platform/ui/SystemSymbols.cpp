/*
 * Translates dotted symbol names into icon-theme names, loads the matching icons and paints them
 * in a single colour. A request for a tinted picture looks in the application-wide pixmap cache
 * first; only a miss goes on through the name table, the theme lookup and an off-screen painting
 * step. The icon theme and its search paths are process-wide Qt settings, so they decide what a
 * symbol looks like everywhere and belong before the first drawing. A symbol without a table entry
 * is not an error: its name comes back empty, its icon null and its picture fully transparent.
 */
#include "platform/ui/SystemSymbols.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>

namespace SystemSymbols {

namespace {

// Holds the one mapping that the lookups below share. The hash is a function-local static, so it
// is built on the first call and not during program start-up, and C++ guarantees that this happens
// once even if two threads arrive together. Nothing changes it afterwards, so reading it needs no
// lock.
const QHash<QString, QString> &table()
{
    // Each pair is symbol name, then theme icon name. A few symbols are listed under more than one
    // heading, for example "wifi", "plus.circle" and "chevron.up". The hash keeps one entry per
    // key and a later pair replaces an earlier one, so repeated rows must carry the same icon
    // name, or the heading further down silently decides for both. Several symbols may share an
    // icon ("macbook" and "laptopcomputer" both give "computer-laptop"), so the mapping cannot be
    // turned round to find a symbol from an icon.
    static const QHash<QString, QString> symbols {
        // system monitor
        {QStringLiteral("macbook.gen2"), QStringLiteral("computer-laptop")},
        {QStringLiteral("macbook"), QStringLiteral("computer-laptop")},
        {QStringLiteral("laptopcomputer"), QStringLiteral("computer-laptop")},
        {QStringLiteral("list.number"), QStringLiteral("format-list-ordered")},
        {QStringLiteral("battery.100"), QStringLiteral("battery-100")},
        {QStringLiteral("powerplug.fill"), QStringLiteral("preferences-system-power-management")},
        {QStringLiteral("powercord.fill"), QStringLiteral("preferences-system-power-management")},
        {QStringLiteral("shield.fill"), QStringLiteral("security-high")},
        {QStringLiteral("antenna.radiowaves.left.and.right"), QStringLiteral("network-wireless")},
        {QStringLiteral("arrow.clockwise.circle"), QStringLiteral("view-refresh")},
        {QStringLiteral("speedometer"), QStringLiteral("speedometer")},
        {QStringLiteral("arrow.up.circle.fill"), QStringLiteral("arrow-up")},
        {QStringLiteral("square.stack.3d.up.fill"), QStringLiteral("view-multiple-objects")},
        {QStringLiteral("arrow.left.arrow.right.square.fill"), QStringLiteral("exchange-positions")},
        {QStringLiteral("eject.fill"), QStringLiteral("media-eject")},
        {QStringLiteral("app.dashed"), QStringLiteral("view-list-details")},
        {QStringLiteral("gearshape.2"), QStringLiteral("preferences-system")},
        {QStringLiteral("bell.badge"), QStringLiteral("notifications")},
        {QStringLiteral("magnifyingglass.circle.fill"), QStringLiteral("edit-find")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("checkbox")},
        // catalogue
        {QStringLiteral("doc.text.viewfinder"), QStringLiteral("document-scan")},
        {QStringLiteral("person.text.rectangle"), QStringLiteral("user-identity")},
        {QStringLiteral("doc.viewfinder"), QStringLiteral("document-scan")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("image-x-generic")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("document-multiple")},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("archive-insert")},
        {QStringLiteral("rectangle.3.group"), QStringLiteral("view-grid")},
        {QStringLiteral("signature"), QStringLiteral("document-sign")},
        {QStringLiteral("lock.document"), QStringLiteral("document-encrypt")},
        {QStringLiteral("person.crop.circle.badge.checkmark"), QStringLiteral("edit-image-face-detect")},
        {QStringLiteral("person.crop.rectangle.fill"), QStringLiteral("im-user")},
        {QStringLiteral("person.crop.rectangle"), QStringLiteral("im-user")},
        {QStringLiteral("circle.dotted"), QStringLiteral("tool_elliptical_selection")},
        {QStringLiteral("photo.fill"), QStringLiteral("insert-image")},
        {QStringLiteral("eraser.line.dashed"), QStringLiteral("draw-eraser")},
        {QStringLiteral("eraser"), QStringLiteral("draw-eraser")},
        {QStringLiteral("paintbrush.pointed"), QStringLiteral("draw-brush")},
        {QStringLiteral("hand.draw"), QStringLiteral("hand")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
        {QStringLiteral("arrow.uturn.forward"), QStringLiteral("edit-redo")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("arrow.triangle.merge"), QStringLiteral("merge")},
        {QStringLiteral("plus.circle"), QStringLiteral("list-add")},
        {QStringLiteral("rotate.right.fill"), QStringLiteral("object-rotate-right")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("application-menu")},
        {QStringLiteral("list.bullet"), QStringLiteral("view-list-details")},
        {QStringLiteral("minus.circle.fill"), QStringLiteral("list-remove")},
        {QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), QStringLiteral("transform-move")},
        {QStringLiteral("rectangle.portrait.on.rectangle.portrait"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("crop"), QStringLiteral("transform-crop")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("view-refresh")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("adjustlevels")},
        {QStringLiteral("slider.horizontal.2.square"), QStringLiteral("configure")},
        {QStringLiteral("sun.max.fill"), QStringLiteral("brightness-high")},
        {QStringLiteral("paintpalette.fill"), QStringLiteral("color-management")},
        {QStringLiteral("list.bullet.indent"), QStringLiteral("format-indent-more")},
        {QStringLiteral("photo.badge.arrow.forward"), QStringLiteral("document-swap")},
        {QStringLiteral("arrow.counterclockwise.circle.fill"), QStringLiteral("edit-undo")},
        {QStringLiteral("eye.fill"), QStringLiteral("view-visible")},
        {QStringLiteral("arrow.uturn.backward.circle.fill"), QStringLiteral("edit-undo")},
        {QStringLiteral("square.grid.3x3"), QStringLiteral("grid-rectangular")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-grid")},
        {QStringLiteral("eye.slash"), QStringLiteral("hide_table_row")},
        {QStringLiteral("pencil.and.outline"), QStringLiteral("draw-freehand")},
        {QStringLiteral("app.badge.checkmark"), QStringLiteral("applications-graphics")},
        {QStringLiteral("video.badge.checkmark"), QStringLiteral("video-x-generic")},
        {QStringLiteral("video.fill"), QStringLiteral("video-x-generic")},
        {QStringLiteral("play.rectangle.on.rectangle"), QStringLiteral("media-playback-start")},
        {QStringLiteral("waveform.badge.plus"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("gauge.with.dots.needle.bottom.50percent"), QStringLiteral("speedometer")},
        {QStringLiteral("internaldrive.fill"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("internaldrive"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("arrow.triangle.2.circlepath.circle.fill"), QStringLiteral("view-refresh")},
        {QStringLiteral("hammer.fill"), QStringLiteral("run-build")},
        {QStringLiteral("leaf.fill"), QStringLiteral("edit-clear-all")},
        {QStringLiteral("trash.fill"), QStringLiteral("user-trash-full")},
        {QStringLiteral("shield.lefthalf.filled"), QStringLiteral("security-medium")},
        {QStringLiteral("checkmark.shield.fill"), QStringLiteral("security-high")},
        {QStringLiteral("person.badge.shield.checkmark.fill"), QStringLiteral("im-user")},
        {QStringLiteral("gearshape.2.fill"), QStringLiteral("configure")},
        {QStringLiteral("server.rack"), QStringLiteral("network-server")},
        {QStringLiteral("power.circle.fill"), QStringLiteral("system-shutdown")},
        {QStringLiteral("cup.and.saucer"), QStringLiteral("kteatime")},
        {QStringLiteral("menubar.rectangle"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("cross.case.fill"), QStringLiteral("help-contents")},
        {QStringLiteral("wifi"), QStringLiteral("network-wireless")},
        {QStringLiteral("switch.2"), QStringLiteral("configure-toolbars")},
        {QStringLiteral("moon.fill"), QStringLiteral("weather-clear-night")},
        {QStringLiteral("arrow.up.right.square"), QStringLiteral("go-next-view-page")},
        {QStringLiteral("battery.75percent"), QStringLiteral("battery-070")},
        {QStringLiteral("doc.plaintext.fill"), QStringLiteral("text-plain")},
        {QStringLiteral("arrow.up.and.down.text.horizontal"), QStringLiteral("view-sort-ascending")},
        {QStringLiteral("shadow"), QStringLiteral("object-order-front")},
        {QStringLiteral("network.badge.shield.half.filled"), QStringLiteral("network-connect")},
        {QStringLiteral("speaker.wave.3.fill"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("dock.rectangle"), QStringLiteral("window")},
        {QStringLiteral("chevron.up"), QStringLiteral("go-up")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down")},
        {QStringLiteral("chevron.up.circle"), QStringLiteral("go-up")},
        {QStringLiteral("chevron.down.circle"), QStringLiteral("go-down")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("view-sort")},
        {QStringLiteral("doc.on.doc.fill"), QStringLiteral("edit-copy")},
        {QStringLiteral("externaldrive"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("camera.viewfinder"), QStringLiteral("camera-photo")},
        {QStringLiteral("pencil.line"), QStringLiteral("edit-rename")},
        {QStringLiteral("archivebox"), QStringLiteral("archive-extract")},
        {QStringLiteral("wifi.circle"), QStringLiteral("network-wireless")},
        {QStringLiteral("checkmark.shield"), QStringLiteral("security-high")},
        {QStringLiteral("doc.plaintext"), QStringLiteral("text-x-generic")},
        {QStringLiteral("arrow.left.and.right.text.vertical"), QStringLiteral("document-compareleft")},
        {QStringLiteral("qrcode"), QStringLiteral("view-barcode-qr")},
        {QStringLiteral("scissors"), QStringLiteral("edit-cut")},
        {QStringLiteral("waveform.path.ecg"), QStringLiteral("office-chart-line")},
        {QStringLiteral("trash.circle.fill"), QStringLiteral("trash-empty")},
        {QStringLiteral("trash.square.fill"), QStringLiteral("edit-delete")},
        {QStringLiteral("bolt.horizontal.circle.fill"), QStringLiteral("system-run")},
        {QStringLiteral("livephoto"), QStringLiteral("camera-web")},
        {QStringLiteral("photo.stack"), QStringLiteral("folder-pictures")},
        {QStringLiteral("photo.stack.fill"), QStringLiteral("folder-pictures")},
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("insert-image")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record")},
        {QStringLiteral("timer"), QStringLiteral("chronometer")},
        {QStringLiteral("qrcode.viewfinder"), QStringLiteral("view-barcode-qr")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("im-user")},
        {QStringLiteral("lightbulb.fill"), QStringLiteral("help-hint")},
        {QStringLiteral("calendar"), QStringLiteral("view-calendar")},
        {QStringLiteral("photo.badge.magnifyingglass"), QStringLiteral("view-preview")},
        {QStringLiteral("rectangle.stack.badge.play"), QStringLiteral("view-media-playlist")},
        // window
        {QStringLiteral("house.fill"), QStringLiteral("go-home")},
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("view-grid")},
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic")},
        {QStringLiteral("arrow.backward.doc"), QStringLiteral("document-compareleft")},
        {QStringLiteral("arrow.forward.doc"), QStringLiteral("document-swap")},
        {QStringLiteral("equal.circle"), QStringLiteral("dialog-ok")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("tools-wizard")},
        {QStringLiteral("list.bullet.rectangle.portrait"), QStringLiteral("view-pim-tasks")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("configure")},
        {QStringLiteral("shippingbox.fill"), QStringLiteral("archive-extract")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("system-search")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("xmark.circle"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("film.stack"), QStringLiteral("videoclip-amarok")},
        {QStringLiteral("arrow.down.doc.on.clipboard"), QStringLiteral("document-import")},
        {QStringLiteral("chevron.left"), QStringLiteral("go-previous")},
        {QStringLiteral("globe"), QStringLiteral("globe")},
        {QStringLiteral("checkmark"), QStringLiteral("dialog-ok")},
        {QStringLiteral("cup.and.saucer.fill"), QStringLiteral("kteatime")},
        {QStringLiteral("wrench.and.screwdriver"), QStringLiteral("tools-wizard")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("arrow-down")},
        {QStringLiteral("folder"), QStringLiteral("folder-open")},
        // duplicate finder
        {QStringLiteral("arrow.down.circle"), QStringLiteral("download")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("overflow-menu")},
        {QStringLiteral("folder.badge.checkmark"), QStringLiteral("checkmark")},
        {QStringLiteral("magnifyingglass.circle"), QStringLiteral("edit-find")},
        // large-file discovery
        {QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("view-filter")},
        // health check
        {QStringLiteral("checklist"), QStringLiteral("checkbox")},
        {QStringLiteral("bolt.batteryblock"), QStringLiteral("battery-100")},
        // home screen
        {QStringLiteral("stethoscope"), QStringLiteral("view-statistics")},
        {QStringLiteral("cpu"), QStringLiteral("cpu")},
        {QStringLiteral("memorychip"), QStringLiteral("media-flash")},
        {QStringLiteral("arrow.down"), QStringLiteral("arrow-down")},
        {QStringLiteral("arrow.up"), QStringLiteral("arrow-up")},
        {QStringLiteral("tray.and.arrow.down.fill"), QStringLiteral("document-import")},
        {QStringLiteral("arrow.down.doc.fill"), QStringLiteral("download")},
        {QStringLiteral("plus.circle.fill"), QStringLiteral("list-add")},
        {QStringLiteral("circle"), QStringLiteral("draw-circle")},
        {QStringLiteral("arrow.up.forward.square"), QStringLiteral("go-jump")},
        {QStringLiteral("arrow.right.circle.fill"), QStringLiteral("go-next")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("view-sort")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information")},
        {QStringLiteral("grid"), QStringLiteral("grid-rectangular")},
        // image annotation
        {QStringLiteral("minus.magnifyingglass"), QStringLiteral("zoom-out")},
        {QStringLiteral("rectangle"), QStringLiteral("draw-rectangle")},
        {QStringLiteral("highlighter"), QStringLiteral("draw-highlight")},
        {QStringLiteral("textformat"), QStringLiteral("draw-text")},
        {QStringLiteral("checkerboard.rectangle"), QStringLiteral("blurfx")},
        {QStringLiteral("number.circle"), QStringLiteral("format-list-ordered")},
        {QStringLiteral("plus.circle"), QStringLiteral("list-add")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right.square"), QStringLiteral("view-fullscreen")},
        // tool screen components
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("hourglass"), QStringLiteral("chronometer")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("edit-copy")},
        {QStringLiteral("hand.raised"), QStringLiteral("hand")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("chevron.right"), QStringLiteral("go-next")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("emblem-important-symbolic")},
        // result card, previews and sharing
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok-symbolic")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("help-about")},
        {QStringLiteral("eye"), QStringLiteral("view-visible")},
        {QStringLiteral("sparkles"), QStringLiteral("kstars_stars")},
        {QStringLiteral("face.smiling"), QStringLiteral("edit-image-face-show")},
        {QStringLiteral("mouth"), QStringLiteral("draw-ellipse")},
        {QStringLiteral("eyebrow"), QStringLiteral("draw-bezier-curves")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("document-save")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-share")},
        {QStringLiteral("photo"), QStringLiteral("insert-image")},
        {QStringLiteral("doc.richtext"), QStringLiteral("document-preview")},
        {QStringLiteral("video"), QStringLiteral("kdenlive-show-video")},
        {QStringLiteral("waveform"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("doc"), QStringLiteral("document-new")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-copy")},
        {QStringLiteral("envelope"), QStringLiteral("mail-message-new")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("document-open")},
        // processing history
        {QStringLiteral("ellipsis"), QStringLiteral("overflow-menu")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("pencil"), QStringLiteral("edit-rename")},
        {QStringLiteral("photo.badge.arrow.down"), QStringLiteral("document-import")},
        {QStringLiteral("arrowshape.turn.up.right"), QStringLiteral("go-next")},
        {QStringLiteral("externaldrive.fill"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("folder-documents")},
        // page crop editor
        {QStringLiteral("sun.haze"), QStringLiteral("weather-fog")},
        {QStringLiteral("sun.max"), QStringLiteral("brightness-high")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("color-mode-black-white")},
        {QStringLiteral("circle.lefthalf.striped.horizontal"), QStringLiteral("color-picker-grey")},
        {QStringLiteral("rotate.right"), QStringLiteral("object-rotate-right")},
        {QStringLiteral("arrow.counterclockwise"), QStringLiteral("edit-undo")},
        // video preview
        {QStringLiteral("speaker.slash.fill"), QStringLiteral("audio-volume-muted")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("line.diagonal"), QStringLiteral("draw-line")},
        {QStringLiteral("xmark.circle"), QStringLiteral("dialog-cancel")},
        // PDF compression
        {QStringLiteral("doc.badge.plus"), QStringLiteral("document-new")},
        {QStringLiteral("doc.fill"), QStringLiteral("view-pages-single")},
        // The theme's dialog-warning is a speech bubble, which a tint turns into a plain bubble.
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("emblem-warning")},
        {QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("document-preview")},
        {QStringLiteral("bolt.fill"), QStringLiteral("speedometer")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("arrow.left"), QStringLiteral("arrow-left")},
        {QStringLiteral("textformat.size.smaller"), QStringLiteral("format-font-size-less")},
        {QStringLiteral("textformat.size.larger"), QStringLiteral("format-font-size-more")},
        {QStringLiteral("text.viewfinder"), QStringLiteral("document-scan")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down")},
        {QStringLiteral("chevron.up"), QStringLiteral("go-up")},
        {QStringLiteral("doc.badge.exclamationmark"), QStringLiteral("data-warning")},
        // PDF password
        {QStringLiteral("lock.document.fill"), QStringLiteral("document-encrypted")},
        {QStringLiteral("lock.doc"), QStringLiteral("document-decrypt")},
        {QStringLiteral("lock.fill"), QStringLiteral("object-locked")},
        {QStringLiteral("lock.open"), QStringLiteral("object-unlocked")},
        {QStringLiteral("lock.open.fill"), QStringLiteral("object-unlocked")},
        // portrait studio recipes and batches
        {QStringLiteral("bookmark"), QStringLiteral("bookmarks")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("view-multiple-objects")},
        {QStringLiteral("hand.raised.fill"), QStringLiteral("hand")},
        {QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("dialog-error")},
        // file hash and ZIP tool
        {QStringLiteral("doc.badge.gearshape"), QStringLiteral("document-properties")},
        {QStringLiteral("number"), QStringLiteral("format-text-code")},
        {QStringLiteral("archivebox.fill"), QStringLiteral("archive-insert")},
        {QStringLiteral("arrow.down.doc"), QStringLiteral("archive-extract")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder")},
        // image crop and resize
        {QStringLiteral("minus"), QStringLiteral("list-remove")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("aspectratio"), QStringLiteral("transform-scale")},
        {QStringLiteral("square"), QStringLiteral("draw-rectangle")},
        {QStringLiteral("rectangle.portrait"), QStringLiteral("draw-rectangle")},
        {QStringLiteral("rectangle.portrait.inset.filled"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("iphone"), QStringLiteral("smartphone")},
        {QStringLiteral("rectangle.inset.filled"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("camera"), QStringLiteral("camera-photo")},
        // image compression
        {QStringLiteral("arrow.left.and.right"), QStringLiteral("transform-move-horizontal")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral("zoom-in")},
        // LAN transfer
        {QStringLiteral("film"), QStringLiteral("video-x-generic")},
        {QStringLiteral("doc.zipper"), QStringLiteral("application-zip")},
        {QStringLiteral("tray.full.fill"), QStringLiteral("mail-folder-inbox")},
        {QStringLiteral("square.and.arrow.down.on.square"), QStringLiteral("document-import")},
        // menu-bar helper
        {QStringLiteral("network"), QStringLiteral("network-wired")},
        {QStringLiteral("thermometer.medium"), QStringLiteral("temperature-normal")},
        {QStringLiteral("shippingbox"), QStringLiteral("package-x-generic")},
        // system monitor process details
        {QStringLiteral("chart.bar.xaxis"), QStringLiteral("view-statistics")},
        {QStringLiteral("trash.circle"), QStringLiteral("edit-delete")},
        {QStringLiteral("xmark.octagon.fill"), QStringLiteral("process-stop")},
        // code tool
        {QStringLiteral("barcode"), QStringLiteral("view-barcode")},
        {QStringLiteral("photo.viewfinder"), QStringLiteral("view-barcode-qr")},
        {QStringLiteral("photo.badge.plus"), QStringLiteral("insert-image")},
        {QStringLiteral("wifi"), QStringLiteral("network-wireless")},
        {QStringLiteral("phone.fill"), QStringLiteral("call-start")},
        {QStringLiteral("envelope.fill"), QStringLiteral("mail-message")},
        {QStringLiteral("link"), QStringLiteral("edit-link")},
        {QStringLiteral("camera.fill"), QStringLiteral("camera-photo")},
        // camera scanner
        {QStringLiteral("flashlight.on.fill"), QStringLiteral("flashlight-on")},
        {QStringLiteral("flashlight.off.fill"), QStringLiteral("flashlight-off")},
        {QStringLiteral("grid.circle"), QStringLiteral("view-grid")},
        {QStringLiteral("grid.circle.fill"), QStringLiteral("view-grid")},
        {QStringLiteral("viewfinder"), QStringLiteral("select-rectangular")},
        {QStringLiteral("book"), QStringLiteral("story-editor")},
        // settings and about
        {QStringLiteral("textformat.size"), QStringLiteral("format-font-size-more")},
        {QStringLiteral("bolt.shield.fill"), QStringLiteral("security-high")},
        {QStringLiteral("lock.shield.fill"), QStringLiteral("object-locked")},
        {QStringLiteral("checkmark.seal"), QStringLiteral("approved")},
    };
    // Handed out by reference to avoid copying the hash on each lookup; the static outlives the
    // call, so the reference stays valid.
    return symbols;
}

} // namespace

// Gives the theme's icon name for a symbol. The match is exact, including case and suffixes, with
// no falling back from a longer name to a shorter one: "trash" gives "edit-delete", "trash.fill"
// gives "user-trash-full", and "bell" gives an empty string because only "bell.badge" is listed. A
// new symbol or variant therefore needs its own row in the table.
QString themeName(const QString &symbol)
{
    // value() returns an empty string for an absent key and leaves the hash untouched. icon()
    // relies on that empty string to recognise an unmapped symbol.
    return table().value(symbol);
}

// Lists the symbols that have a row in the table, which says nothing about whether the current
// theme really contains their icons. A symbol with repeated rows appears once.
QStringList knownSymbols()
{
    // The keys come out in hash order, which is arbitrary and can differ between runs; a caller
    // that needs a stable order has to sort them.
    return table().keys();
}

// Gives the icon in the theme's own colours, where tinted() gives a picture in one chosen colour.
// The result is null in two cases: the symbol has no row in the table, or the row's name is found
// neither in the current theme nor in the places Qt falls back to. The first points to the table,
// the second to the installed theme or its search paths, and themeName() tells them apart because
// it is empty only in the first.
QIcon icon(const QString &symbol)
{
    // Goes through themeName() so that icons and names come from the same table and cannot
    // disagree.
    const QString name = themeName(symbol);
    // An unmapped symbol stops here with a null icon, so the theme is never searched for an empty
    // name.
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

namespace {

// Paints one symbol from scratch, without looking at the cache; tinted() is its caller and keeps
// the result. The size is in logical pixels and the ratio says how many device pixels each of them
// covers, so both have to be above zero for there to be a surface to paint on. The icon serves as
// a stencil: its shape and transparency survive, while its own colours are replaced by the given
// one.
QPixmap draw(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    // Resolved again on each call, so a drawing follows the theme that is current at this moment.
    const QIcon source = icon(symbol);
    // The buffer is allocated in device pixels so that the symbol stays sharp on dense screens: a
    // size of 16 at a ratio of 2 gives 32 by 32 pixels. With fractional ratios QSize rounds each
    // side to the nearest whole pixel, so 16 at 1.5 gives 24 and 18 at 1.4 gives 25 (from 25.2).
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Has to be set before the painter is opened. It makes the painter work in logical
    // coordinates, so the rectangles below can use the plain size and still cover the whole
    // buffer: 16 units across 32 pixels at a ratio of 2. Left at 1, the icon would fill only the
    // top left quarter of that buffer, and the picture would be shown at twice its intended size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents. Clearing it to transparent removes them and gives the
    // pixmap an alpha channel, which the tinting step depends on: pixels the icon does not touch
    // must have an alpha of zero to stay out of the fill.
    pixmap.fill(Qt::transparent);
    // With no icon the cleared pixmap is returned as it is. It still has the requested size and
    // ratio, so a caller that lays out or paints by the picture's size needs no special case; the
    // symbol is simply invisible.
    if (source.isNull())
        return pixmap;
    // Opened only after the ratio and the clearing are done, since the painter takes its scale
    // from the pixmap when it begins.
    QPainter painter(&pixmap);
    // Painted with the default mode, before the switch to SourceIn. In the opposite order the icon
    // would be combined with an empty destination and nothing would appear.
    source.paint(&painter, QRect(0, 0, size, size));
    // SourceIn keeps the new colour only where the destination already has alpha, and multiplies
    // the two alphas. An opaque icon pixel takes on the full colour, a half-transparent edge pixel
    // stays half transparent, and an empty pixel stays empty, so smooth edges survive the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // Covers the whole square, yet only the icon's shape shows because of the mode set above.
    // Inner detail drawn purely by colour differences is flattened to one tone, so an icon must be
    // recognisable from its transparency alone to be of use here. A translucent colour weakens the
    // result further: alpha 128 over an opaque icon pixel leaves 128.
    painter.fillRect(QRect(0, 0, size, size), color);
    return pixmap;
}

} // namespace

// Returns the symbol in one colour, drawn at most once while the cache still holds it. The key
// contains everything the caller can vary: for "trash" at size 16 in opaque red at a ratio of 2 it
// is "symbol:trash:16:ffff0000:2". The prefix keeps these entries apart from others in the
// application-wide cache, and the colour counts with its alpha. A new parameter that affects the
// drawing must join the key, or callers would get each other's pictures. The theme is not in the
// key, so changing it requires clearing the cache. QPixmapCache belongs to the GUI thread, so call
// this there.
QPixmap tinted(const QString &symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    // Painted often (buttons draw theirs on every repaint), so each drawing is kept.
    const QString key
        = QStringLiteral("symbol:%1:%2:%3:%4").arg(symbol).arg(size).arg(color.rgba(), 0, 16).arg(devicePixelRatio);
    // Filled by find() on a hit; on a miss it is overwritten by the new drawing.
    QPixmap pixmap;
    // Only a hint, never a guarantee: the cache has a size limit and drops entries when it is
    // full, so a symbol drawn a moment ago may have to be drawn again.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = draw(symbol, size, color, devicePixelRatio);
    // Blank pictures are stored too. An unknown symbol thus costs one drawing instead of one per
    // repaint, but it also stays blank while its entry lives, even if its icon becomes available
    // in the meantime.
    QPixmapCache::insert(key, pixmap);
    // The return does not depend on the insertion: if the cache refuses or soon drops the picture,
    // the caller still has its own.
    return pixmap;
}

// Selects the icon theme for the whole process. Call it at start-up, once the application object
// exists and before widgets ask for symbols. Calling it again is harmless to the search paths, but
// it empties the shared pixmap cache, including entries that other code has put there, so they
// have to be drawn anew.
void useBundledTheme()
{
    // Starts from the current list because setThemeSearchPaths() replaces the list as a whole;
    // passing only the new directory would lose the places Qt already searches.
    QStringList paths = QIcon::themeSearchPaths();
    // Appended at the end, so existing entries keep their place ahead of it, and only when absent,
    // so repeated calls do not lengthen the list. The comparison is by exact text, so the same
    // directory written with a trailing slash would count as a different one.
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    // The icon names in the table are looked up in this theme. With another theme, names it does
    // not provide would give null icons and therefore blank tinted pictures, so a change here
    // means checking the table's second column against the new theme; knownSymbols() together with
    // icon() can be used to go through them.
    QIcon::setThemeName(QStringLiteral("breeze"));
    // Drawings made before the theme was set are blank.
    QPixmapCache::clear();
}

} // namespace SystemSymbols
