// A graph page given away: Edit > Copy (a packed RLE8 bitmap and an
// enhanced metafile of the graph, or the table as text), File > Save
// Window As (.bmp, .emf, .txt, .csv), and the 3D graph's table file handed
// to the Java viewer. The graph is rendered with the screen's drawing code.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "desktop/document/common/app_services.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/clipboard_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/curve_table.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/graph/page_params.h"
#include "desktop/windows/table/table_window.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/emf_dc.h"
#include "platform/gfx/raster_dc.h"
#include "platform/ole/clipboard.h"
#include "platform/sys/atomic_replace.h"
#include "platform/sys/program_paths.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "platform/ui/wait_cursor.h"
#include "resources/resource_ids.h"

namespace {

// The colours the exported bitmap's table begins with: the curve cycle,
// the two boxes' backgrounds and the two greys of the page.
const std::vector<gfx::Color> kExportColours = {
    gfx::Rgb(0, 0, 0),       gfx::Rgb(192, 0, 0),     gfx::Rgb(0, 160, 0),     gfx::Rgb(0, 0, 192),
    gfx::Rgb(192, 160, 0),   gfx::Rgb(192, 0, 192),   gfx::Rgb(0, 160, 192),   gfx::Rgb(240, 240, 255),
    gfx::Rgb(255, 255, 240), gfx::Rgb(192, 192, 192), gfx::Rgb(128, 128, 128),
};

constexpr char kSectionFailed[] = "::CreateDIBSection() failed";
constexpr char kGettingDibFailed[] = "Error %d getting DIB";
constexpr char kNoBitmapMemory[] = "Insufficient memory to create bitmap";
constexpr char kMetafileFailed[] = "Error %d creating enhanced metafile";

// What Save Window As asks, for a table and for a graph.
struct SaveQuestion {
    const char* title;
    const char* extension;
    const char* suffix;  // of the proposed name
    // The dialog numbers the filters from 1 in this order, so the second must stay the format that
    // ExportBytes makes for kSecondFilter.
    ui::FileDialog::Filter filters[2];
};
const SaveQuestion kSaveTable = {
    "Save Table As", "txt", " table", {{"Tab-Delimited Text (*.txt)", "*.txt"}, {"Comma-Delimited Text (*.csv)", "*.csv"}}};
const SaveQuestion kSaveGraph = {
    "Save Graph As", "bmp", " graph", {{"Bitmap (*.bmp)", "*.bmp"}, {"Enhanced Metafile (*.emf)", "*.emf"}}};
// The second filter: comma-delimited text, or the metafile.
constexpr int kSecondFilter = 2;

// The 3D viewer's table file: "Table", a unique part, ".tmp".
constexpr char kTableFilePattern[] = "TableXXXXXX.tmp";
// mkstemps needs the count of characters after the X's, four for ".tmp", so this changes with the
// pattern.
constexpr int kTableFileSuffix = 4;

gfx::Rect ToGfx(const ui::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The bytes of a block, which is freed.
std::string TakeBlock(sys::HGlobal block) {
    std::string bytes = ole::BytesOfBlock(block);
    sys::GlobalFree(block);
    return bytes;
}

// Hands a block to the clipboard, or frees it when the clipboard refuses it.
void Offer(ole::ClipFormat format, sys::HGlobal block) {
    // A block the clipboard accepts belongs to the system and must not be freed here. A null block
    // is skipped, so a failed MakeDIB can be passed straight in.
    if (block && !ole::SetClipboardData(format, block)) sys::GlobalFree(block);
}

}  // namespace

void COutputView::MapExportCommands() {
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapCommand(ID_FILE_SAVE_WINDOW_AS, [this] { OnFileSaveWindowAs(); });
}

// The layout rectangle widened by each shown box that has a window, so that a box dragged partly
// past the layout is exported whole. Its corner need not be (0, 0).
ui::Rect COutputView::ExportRect() const {
    ui::Rect r = layoutRect_;
    if (legend_->IsShown() && legend_->IsWindow()) r = r.Union(legend_->GetWindowRect());
    if (params_->IsShown() && params_->IsWindow()) r = r.Union(params_->GetWindowRect());
    return r;
}

// Draws in the view's client coordinates, for the bitmap and the metafile alike. The boxes come
// last so that they cover the plot, and are placed by the client area, not by rect, as on the
// screen.
void COutputView::Render(gfx::Dc& dc, const ui::Rect& rect) {
    dc.FillSolidRect(ToGfx(rect), kBackground);
    plot_.Layout(dc, ToGfx(layoutRect_));
    plot_.Draw(dc);
    const gfx::Rect client = ToGfx(GetClientRect());
    if (legend_->IsShown()) legend_->DrawTo(dc, client);
    if (params_->IsShown()) params_->DrawTo(dc, client);
    // The screen lays the page out again when it next paints.
    layoutStale_ = true;
}

// Returns the page as a packed 8-bit bitmap in a block that the caller must hand on or free. On
// failure the user has been told, the result is null and headerSize is left unset.
sys::HGlobal COutputView::MakeDIB(uint32_t* headerSize) {
    const ui::Rect r = ExportRect();
    gfx::Raster raster;
    if (r.IsEmpty() || !gfx::Raster::TryCreate(r.Width(), r.Height(), gfx::PixelFormat::kIndexed8, raster)) {
        ui::AfxMessageBox(kSectionFailed);
        return {};
    }
    raster.SetColorTable(kExportColours);
    {
        // The inner scope ends the device context before the raster is read. The origin puts
        // client point (r.left, r.top) at pixel (0, 0): with r.left = -10, x = -10 lands in column
        // 0.
        gfx::RasterDc dc(raster);
        dc.SetWindowOrg(r.left, r.top);
        Render(dc, r);
    }
    const std::vector<uint8_t> packed = gfx::MakePackedDib(raster);
    if (packed.size() < gfx::kPackedHeaderSize) {
        ui::AfxMessageBox(ui::FormatPrintf(kGettingDibFailed, EINVAL));
        return {};
    }
    const sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable | sys::kGlobalShare, packed.size());
    sys::GlobalLocked bytes(block);
    // This covers a failed allocation as well as a failed lock, hence the test of block before it
    // is freed.
    if (!bytes) {
        if (block) sys::GlobalFree(block);
        ui::AfxMessageBox(kNoBitmapMemory);
        return {};
    }
    std::memcpy(bytes.bytes(), packed.data(), packed.size());
    if (headerSize) *headerSize = gfx::kPackedHeaderSize;
    return block;
}

sys::HGlobal COutputView::MakeMetafile() {
    const ui::Rect r = ExportRect();
    std::unique_ptr<gfx::RasterDc> window = GetWindowDC();
    // The metafile's frame is in hundredths of a millimetre. On a screen 320 mm and 1280 pixels
    // wide a pixel is 32000 / 1280 = 25 units, so r.right = 641 gives 640 * 25 = 16000. One is
    // taken off right and bottom because the frame includes its edges.
    const int32_t hundredthsX = window->GetDeviceCaps(gfx::HORZSIZE) * 100, resX = window->GetDeviceCaps(gfx::HORZRES);
    const int32_t hundredthsY = window->GetDeviceCaps(gfx::VERTSIZE) * 100, resY = window->GetDeviceCaps(gfx::VERTRES);
    const gfx::Rect frame{gfx::MulDiv(r.left, hundredthsX, resX), gfx::MulDiv(r.top, hundredthsY, resY),
                          gfx::MulDiv(r.right - 1, hundredthsX, resX), gfx::MulDiv(r.bottom - 1, hundredthsY, resY)};
    int err = 0;
    std::unique_ptr<gfx::EmfDc> emf = gfx::EmfDc::Create(*window, &frame, std::string(), &err);
    std::vector<uint8_t> bytes;
    if (emf) {
        Render(*emf, r);
        // Close yields the recorded bytes, so it follows Render. A failed Create and a failed
        // Close both leave bytes empty and meet in the test below.
        bytes = emf->Close(&err);
    }
    if (bytes.empty()) {
        ui::AfxMessageBox(ui::FormatPrintf(kMetafileFailed, err));
        return {};
    }
    return ole::BlockFromBytes(std::string(bytes.begin(), bytes.end()));
}

// The clipboard must be opened and emptied before data is set. A graph goes in two formats, from
// which the pasting program can choose; one that could not be made is not offered.
void COutputView::OnEditCopy() {
    if (!ole::OpenClipboard(GetSafeHwnd())) return;
    ui::WaitCursor wait;
    ole::EmptyClipboard();
    if (tableMode_) {
        if (table_) {
            hstreambuf buffer;
            std::ostream out(&buffer);
            table_->Write(out, '\t');
            // CF_TEXT ends at a zero byte, so one is written and counted. The flush pushes
            // everything into the block before its length is read and the block is detached and
            // resized to that length.
            out.put('\0');
            out.flush();
            const size_t written = buffer.Written();
            sys::HGlobal block = buffer.Detach();
            if (block) block = sys::GlobalReAlloc(block, written, sys::kGlobalMoveable);
            Offer(ole::CF_TEXT, block);
        }
    } else {
        Offer(ole::CF_DIB, MakeDIB(nullptr));
        Offer(ole::CF_ENHMETAFILE, MakeMetafile());
    }
    ole::CloseClipboard();
}

// The path without its extension, plus the suffix: "/a.b/run.x" gives "/a.b/run graph". In
// "/a.b/run" the last dot (2) lies before the last slash (4), so nothing is cut. Without a
// document only the suffix is left.
std::string COutputView::ProposedExportName() const {
    const CQuorvelDoc* doc = Doc();
    std::string name = doc ? doc->GetPathName() : std::string();
    // Only the file name's extension goes; a dot in a folder name stays.
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    return name + (tableMode_ ? kSaveTable : kSaveGraph).suffix;
}

// An empty result means there is nothing to write: there is no table, or MakeDIB or MakeMetafile
// failed and has already told the user.
std::string COutputView::ExportBytes(int filter) {
    if (tableMode_) {
        if (!table_) return {};
        const AppServices* app = TheApp();
        // Comma-delimited text takes the locale's list separator, which can be another character;
        // the comma serves when there is no application object.
        const char separator =
            filter == kSecondFilter ? (app ? app->NumberLocale().list_separator : ',') : '\t';
        std::ostringstream text;
        table_->Write(text, separator);
        return text.str();
    }
    if (filter == kSecondFilter) {
        const sys::HGlobal emf = MakeMetafile();
        return emf ? TakeBlock(emf) : std::string();
    }
    const sys::HGlobal dib = MakeDIB(nullptr);
    if (!dib) return {};
    const std::string packed = TakeBlock(dib);
    const std::vector<uint8_t> file = gfx::MakeBmpFile(std::vector<uint8_t>(packed.begin(), packed.end()));
    return std::string(file.begin(), file.end());
}

void COutputView::OnFileSaveWindowAs() {
    const SaveQuestion& q = tableMode_ ? kSaveTable : kSaveGraph;
    ui::FileDialog dialog(false);
    dialog.SetDefaultExtension(q.extension);
    dialog.SetFileName(ProposedExportName());
    dialog.SetFlags(ui::kOfnHideReadOnly | ui::kOfnOverwritePrompt);
    dialog.SetTitle(q.title);
    for (const ui::FileDialog::Filter& f : q.filters) dialog.AddFilter(f.name, f.pattern);
    if (dialog.DoModal() != ui::kIdOk) return;
    const std::string path = dialog.GetPathName();
    try {
        // The bytes are made before the file is touched, so a failed rendering leaves an existing
        // file as it was.
        const std::string bytes = ExportBytes(dialog.GetFilterIndex());
        if (bytes.empty()) return;
        if (const int err = sys::AtomicReplace::WriteWhole(path, bytes, sys::ShareMode::DenyWrite))
            ui::AfxFileErrorBox(path, err);
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}

// Appends the new file's path to paths, which stays unchanged when the table has no base or a step
// fails.
void COutputView::WriteTableFile(std::string& paths) {
    CurveTable table;
    FillCurveTable(table);
    if (!table.HasBase()) return;
    std::ostringstream text;
    table.Write(text, '\t');
    std::string path = sys::TempFolder() + kTableFilePattern;
    // mkstemps creates the file and writes its unique name over the X's in path. The descriptor
    // only serves to claim the name; WriteWhole then goes by path.
    const int fd = ::mkstemps(path.data(), kTableFileSuffix);
    if (fd < 0) {
        ui::AfxFileErrorBox(path, errno);
        return;
    }
    ::close(fd);
    // A failed write removes the file that mkstemps made, so that none stays behind.
    if (const int err = sys::AtomicReplace::WriteWhole(path, text.str(), sys::ShareMode::DenyWrite)) {
        ::unlink(path.c_str());
        ui::AfxFileErrorBox(path, err);
        return;
    }
    paths += path;
}

// The table file comes first because the viewer is started with its path. The path is empty when
// no table was written, and the viewer is started even then if there is a document.
void COutputView::Show3DGraph() {
    try {
        std::string path;
        WriteTableFile(path);
        TheJava().StartJava();
        if (CQuorvelDoc* doc = Doc()) TheJava().StartViewer(*doc, path);
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}
