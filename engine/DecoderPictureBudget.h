#pragma once
// How many bytes of pictures the threads of a new decoder may hold in flight, one picture a
// thread: by default what suits a conversion, lowered within the scope of a budget on the
// thread that opens the decoder.

class DecoderPictureBudget {
public:
    // Decoders opened on this thread while the budget lives get dBytes.
    explicit DecoderPictureBudget(double dBytes);
    ~DecoderPictureBudget();
    DecoderPictureBudget(const DecoderPictureBudget&) = delete;
    DecoderPictureBudget& operator=(const DecoderPictureBudget&) = delete;

    // The budget on this thread now.
    static double Current();

private:
    double m_dOuter;
};
