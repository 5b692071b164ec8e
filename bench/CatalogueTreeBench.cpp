// What filling the catalogue tree costs the user: LoadCatalog of a generated TAP catalogue of
// 5,000 vehicles (100 brands, references, "+" tails) into the real main window, offscreen at
// 1024 x 768, up to the page's first paint; with and without the customer translation, and
// without filter and with the "Zul313N" filter. The baseline is the bare parse of the same
// plain text: loading it into the in-memory ini and reading every section and key. The fill
// must stay under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTreeWidget>

#include "app/startup/Startup.h"
#include "bench/BenchRatio.h"
#include "bench/DemoDataCopy.h"
#include "device/files/catalogue/CatalogFile.h"
#include "device/files/encrypted/EncryptedFileWriter.h"
#include "device/files/ini/MemIniData.h"
#include "runtime/personalisation/Editions.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDataFolder.h"

namespace {

constexpr int kBrands = 100;
constexpr int kVehiclesPerBrand = 50;
// The filter value is also spelled out as "/3" in the ratio names at the end, so the two must
// change together.
constexpr int kZul313Filter = 3;

// Builds plain ini text: one section that pairs firmware names, then one section per brand with a
// "model=firmware" line per vehicle. The vehicle number keeps the keys of a section distinct,
// since the "1.x" part repeats after ten vehicles.
QByteArray generatedCatalogue() {
    static const char* const kFirmware[] = {"Zul313N", "Zul315N + 2 sensors", "Zul307N-01",
                                            "Zul308N-01 + cam", "Zul315N-3H"};
    QByteArray text =
        "[PELLA VISTO]\r\nZul313N=QELT500\r\nZul315N=QELT600\r\n"
        "Zul307N-01=QELT300-01\r\nZul308N-01=QELT400-01\r\n"
        "Zul315N-3H=QELT600-3H\r\n";
    for (int brand = 0; brand < kBrands; ++brand) {
        text += "[Brand " + QByteArray::number(brand) + "]\r\n";
        for (int vehicle = 0; vehicle < kVehiclesPerBrand; ++vehicle) {
            // Adding the brand shifts the firmware sequence from one brand to the next: brand 7,
            // vehicle 4 gives 11 % 5 = 1, "Zul315N + 2 sensors".
            text += "Model " + QByteArray::number(vehicle) + " 1." +
                    QByteArray::number(vehicle % 10) +
                    " 16V=" + kFirmware[(brand + vehicle) % std::size(kFirmware)];
            // Vehicles 0, 3, ... 48 get the reference: 17 of the 50 in a brand, 1,700 in the whole
            // catalogue.
            if (vehicle % 3 == 0)
                text += " <@:Standard.tap:@>";
            text += "\r\n";
        }
    }
    return text;
}

// The first argument picks the edition (1 for the translated case), the second the filter (-1 for
// none). The setup runs before the loop, so the timing covers only loading and painting.
void BM_CatalogueTreeFill(benchmark::State& state) {
    const bool translated = state.range(0) != 0;
    const int filter = int(state.range(1));
    testing_support::TempDataFolder data;
    testing_support::FakeClock clock;
    // The copy comes first because it replaces files of the same name: done later, it could
    // overwrite the catalogue and AUTORUN.INF written below.
    if (!bench::copyDemoData(data)) {
        state.SkipWithError("the demo data folder cannot be copied; build the demo-data target");
        return;
    }
    const QString catalogue = data.filePath(QStringLiteral("HeaderTAP.clf"));
    if (!saveEncryptedFile(generatedCatalogue(), catalogue)) {
        state.SkipWithError("the catalogue cannot be written");
        return;
    }
    // The kit's edition translates the TAP catalogue into its own names.
    QFile autorun(data.filePath(QStringLiteral("AUTORUN.INF")));
    const std::string_view identifier = personalisation::kEditionIdentifiers[translated ? 1 : 0];
    if (!autorun.open(QIODevice::WriteOnly) ||
        autorun.write("[autorun]\r\n" +
                      QByteArray(identifier.data(), qsizetype(identifier.size())) + "\r\n") < 0) {
        state.SkipWithError("AUTORUN.INF cannot be written");
        return;
    }
    // QFile buffers its writes; closing puts the bytes on disk before start-up runs.
    autorun.close();

    app::StartedProgram program = app::startUp(data.filePath(QStringLiteral("velmor")));
    app::TFormMain& window = *program.formMain;
    window.show();
    window.resize(1024, 768);
    // Delivers the show and resize events now, so that the first layout and paint of the window
    // are not timed.
    QCoreApplication::processEvents();
    QWidget* page = window.component(QStringLiteral("TabSheetTAP"));
    window.ShowCatalogPage(page);
    QCoreApplication::processEvents();
    const auto* tree = window.component<QTreeWidget>(QStringLiteral("TreeViewVetture"));
    for (auto _ : state) {
        if (!window.LoadCatalog(catalogue, CatalogKind::Tap, filter)) {
            state.SkipWithError("the catalogue does not load");
            return;
        }
        // Paints at once, inside the timed iteration; update() would only queue the paint for an
        // event loop that does not run here. It does nothing on a hidden page, which is why the
        // window is shown and the page made current first.
        page->repaint();
    }
    state.counters["brands"] = tree->topLevelItemCount();
}
BENCHMARK(BM_CatalogueTreeFill)
    ->ArgsProduct({{0, 1}, {-1, kZul313Filter}})
    ->Unit(benchmark::kMillisecond);

// Reads the same text without encryption, file access or widgets. The lengths of the values are
// summed so that every string read contributes to a result the compiler must keep.
void BM_CatalogueParse(benchmark::State& state) {
    QByteArray text = generatedCatalogue();
    for (auto _ : state) {
        // A new buffer starts at position 0; one shared by the iterations would be at its end
        // after the first parse.
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TMemIniData ini(buffer);
        QStringList sections;
        ini.ReadSections(sections);
        qsizetype characters = 0;
        for (const QString& section : sections) {
            QStringList keys;
            ini.ReadSection(section, keys);
            for (const QString& key : keys)
                characters += ini.ReadString(section, key, QString()).size();
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_CatalogueParse)->Unit(benchmark::kMillisecond);

// These names must match the registered ones, arguments included ("/translated/filter"): a pair
// with an unknown name is left out of the ratio table without a message.
VELMOR_BENCH_RATIO("BM_CatalogueTreeFill/0/-1", "BM_CatalogueParse");
VELMOR_BENCH_RATIO("BM_CatalogueTreeFill/1/-1", "BM_CatalogueParse");
VELMOR_BENCH_RATIO("BM_CatalogueTreeFill/0/3", "BM_CatalogueParse");
VELMOR_BENCH_RATIO("BM_CatalogueTreeFill/1/3", "BM_CatalogueParse");

}  // namespace
