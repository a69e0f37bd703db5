#pragma once
// How many bytes of pictures the threads of a new decoder may hold in flight, one picture a
// thread, and whether it is waited on for one picture at a time (a preview) rather than for a
// stream of them: by default what suits a conversion, changed within the scope of a budget on
// the thread that opens the decoder.

class DecoderPictureBudget {
public:
    // Decoders opened on this thread while the budget lives get dBytes, and are waited on for
    // one picture at a time when bOnePictureAtATime.
    explicit DecoderPictureBudget(double dBytes, bool bOnePictureAtATime = false);
    ~DecoderPictureBudget();
    DecoderPictureBudget(const DecoderPictureBudget&) = delete;
    DecoderPictureBudget& operator=(const DecoderPictureBudget&) = delete;

    // The budget on this thread now, and how its decoders are waited on.
    static double Current();
    static bool IsOnePictureAtATime();

private:
    double m_dOuter;
    bool m_bOuterOnePicture;
};
