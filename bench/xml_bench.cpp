// Parsing and walking a 5 MB scene document through the XML module (class id
// 33, element objects, lists and element views as the engine uses them)
// against pugixml parsing and walking the same text directly. Reports
// elements and attributes per second and prints each module figure as a
// ratio to the pugixml baseline of the same run (parsing alone to parsing
// alone, walks to the parse and walk).

#include <benchmark/benchmark.h>

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "platform/library.h"
#include "support/ratio_reporter.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/xml.h"

namespace {

using namespace Vexa;

constexpr size_t kDocumentBytes = 5u << 20;

// A scene as the engine writes it: nested "Node" elements with a matrix
// property and a dependence each, four levels deep.
const std::string& SceneText() {
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\"?>\n<Scene Name=\"bench\" ID=\"1\">\n";
        int id = 2;
        auto node = [&](int depth, auto& self) -> void {
            const std::string indent(static_cast<size_t>(depth) * 2, ' ');
            const std::string n = std::to_string(id++);
            out += indent + "<Node Name=\"node_" + n + "\" ID=\"" + n + "\">\n";
            out += indent + "  <Property ID=\"Matrix\" Value=\"1.000000;0.000000;0.000000;0.000000;0.000000;1.000000;"
                            "0.000000;0.000000;0.000000;0.000000;1.000000;0.000000;" + n + ".000000;0.000000;0.000000;"
                            "1.000000\" Visible=\"true\" Type=\"Matrix\" />\n";
            out += indent + "  <Dependence mesh=\"meshes/m" + n + ".msh\" material=\"materials/m" + n + ".xml\" />\n";
            if (depth < 4)
                for (int i = 0; i < 3; ++i) self(depth + 1, self);
            out += indent + "</Node>\n";
        };
        while (out.size() < kDocumentBytes) node(1, node);
        out += "</Scene>\n";
        return out;
    }();
    return text;
}

struct Counts {
    int64_t elements = 0;
    int64_t attributes = 0;
    size_t nameBytes = 0;  // keeps the walk from being optimised away
};

void WalkPugi(pugi::xml_node element, Counts& counts) {
    ++counts.elements;
    counts.nameBytes += element.name()[0];
    for (pugi::xml_attribute attribute : element.attributes()) {
        ++counts.attributes;
        counts.nameBytes += attribute.name()[0] + attribute.value()[0];
    }
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) WalkPugi(child, counts);
}

void WalkModule(IMyXMLNode* element, Counts& counts) {
    ++counts.elements;
    counts.nameBytes += dynamic_cast<IMyXMLElement*>(element)->GetName()[0];
    for (IMyXMLElement* attribute : *element->GetAttributes()) {
        ++counts.attributes;
        counts.nameBytes += attribute->GetName()[0] + attribute->GetValue()[0];
    }
    // A copy: the element's list is refilled by the next call on it, and the
    // engine's own walkers copy it as well when they change the tree.
    const XMLNodeList children = *element->GetChildren();
    for (IMyXMLNode* child : children) WalkModule(child, counts);
}

// The module beside this program: build/bin/xml_bench -> build/lib/vexa_xml.so.
IUnknow* ModuleFactory() {
    static IUnknow* factory = [] {
        char self[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
        path = path.substr(0, path.rfind('/')) + "/../lib/vexa_xml.so";
        Platform::LibraryHandle library = Platform::LoadLibrary(path);
        if (library == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), Platform::LastLibraryError().c_str());
            std::exit(1);
        }
        auto getClass = reinterpret_cast<GetClassFunction>(Platform::GetProcAddress(library, kGetClassSymbol));
        return getClass(nullptr);
    }();
    return factory;
}

IMyXMLDom* ParseWithModule() {
    OpenRequest request = MakeXMLRequest(XMLOpenMode::Parse, SceneText().c_str());
    IUnknow* made = nullptr;
    if (ModuleFactory()->Query(&made, ClassId::XMLDocument, &request) != 0) {
        std::fprintf(stderr, "the module refused the scene document\n");
        std::exit(1);
    }
    return dynamic_cast<IMyXMLDom*>(made);
}

void Report(benchmark::State& state, const Counts& counts) {
    benchmark::DoNotOptimize(counts.nameBytes);
    state.counters["elements/s"] = benchmark::Counter(static_cast<double>(counts.elements),
                                                      benchmark::Counter::kIsIterationInvariantRate);
    state.counters["attributes/s"] = benchmark::Counter(static_cast<double>(counts.attributes),
                                                        benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SceneText().size()));
}

void PugiParseWalk(benchmark::State& state) {
    Counts counts;
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_buffer(SceneText().data(), SceneText().size());
        counts = Counts();
        WalkPugi(document.document_element(), counts);
    }
    Report(state, counts);
}

void PugiParse(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(SceneText().data(), SceneText().size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SceneText().size()));
}

void ModuleParse(benchmark::State& state) {
    for (auto _ : state) ParseWithModule()->Release();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SceneText().size()));
}

void ModuleParseWalk(benchmark::State& state) {
    Counts counts;
    for (auto _ : state) {
        IMyXMLDom* document = ParseWithModule();
        counts = Counts();
        WalkModule(document->GetRoot(), counts);
        document->Release();
    }
    Report(state, counts);
}

// The second walk of a document finds every element object made already.
void ModuleWalkAgain(benchmark::State& state) {
    IMyXMLDom* document = ParseWithModule();
    Counts counts;
    WalkModule(document->GetRoot(), counts);
    for (auto _ : state) {
        counts = Counts();
        WalkModule(document->GetRoot(), counts);
    }
    document->Release();
    Report(state, counts);
}

BENCHMARK(PugiParse)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiParseWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleParseWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleWalkAgain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("scene document: %zu bytes\n", SceneText().size());
    return Vexa::Bench::RunWithRatios(argc, argv, [](const Vexa::Bench::RatioReporter& r) {
        r.PrintRatio("ModuleParse", "PugiParse", " (parse with the document checks)");
        r.PrintRatio("ModuleParseWalk", "PugiParseWalk", " (the same work through the module)");
        r.PrintRatio("ModuleWalkAgain", "PugiParseWalk", " (a walk over existing element objects)");
    });
}
