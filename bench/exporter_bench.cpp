// exporter_bench IN OUT: one default 3GP conversion of the whole input under the export dialog;
// prints the seconds from Start() to its end. Needs a display (xvfb-run).

#include "engine/InputStream.h"
#include "pipeline/gui/Exporter.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <cstdio>

class ExporterBenchApp : public wxApp {
public:
    bool OnInit() override { return argc == 3; }

    int OnRun() override
    {
        const wxString input = argv[1];
        const tMediaInfo info = InputStream(input.utf8_str(), true, false).GetInfo();
        wxFrame* pFrame = new wxFrame(nullptr, wxID_ANY, "exporter_bench");
        pFrame->Show();
        // Stretched, as the tool is run in convert-bench.sh: the same job as ffmpeg's -s there.
        const tCodecParams params{12200, 1, 8000, 128000, 5, 15, 176, 144, true, OUTPUT_3GP, PICTURE_STRETCH};
        const wxStopWatch watch;
        int iResult;
        {
            Exporter exporter(pFrame, input, argv[2], params, wxRect(0, 0, info.iWidth, info.iHeight), 0.0, 0.0);
            iResult = exporter.Start();
        }
        std::printf("result %d, conversion %.2f\n", iResult, watch.Time() / 1000.0);
        pFrame->Destroy();
        return iResult == EXPORT_FINISHED ? 0 : 1;
    }
};

wxIMPLEMENT_APP(ExporterBenchApp);
