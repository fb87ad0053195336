/* Writes the tree pictures of the web site's script contents into the data folder:
 * leaf.gif (a page), plus.gif (a closed book) and minus.gif (an open book), 16 x 16,
 * white background. Run once by hand from resources/tree; the GIF files are kept in the
 * repository one folder up, where the web site output reads them:
 *     cc maketree.c -lgif -o /tmp/maketree && /tmp/maketree
 */
#include <gif_lib.h>
#include <stdio.h>

enum { Size = 16 };

/* 0 background, 1 outline, 2 paper, 3 lines and signs */
static void drawLeaf(unsigned char* px)
{
    for (int y = 1; y <= 14; ++y)
        for (int x = 3; x <= 12; ++x) {
            int edge = y == 1 || y == 14 || x == 3 || x == 12;
            int c = edge ? 1 : 2;
            if (!edge && x >= 5 && x <= 10 && y >= 4 && y <= 11 && y % 2 == 0)
                c = 3;
            px[y * Size + x] = (unsigned char)c;
        }
}

static void drawBox(unsigned char* px, int open)
{
    for (int y = 3; y <= 12; ++y)
        for (int x = 3; x <= 12; ++x) {
            int edge = y == 3 || y == 12 || x == 3 || x == 12;
            px[y * Size + x] = (unsigned char)(edge ? 1 : 2);
        }
    for (int x = 5; x <= 10; ++x)
        px[7 * Size + x] = px[8 * Size + x] = 3;
    if (!open)
        for (int y = 5; y <= 10; ++y)
            px[y * Size + 7] = px[y * Size + 8] = 3;
}

static int writeGif(const char* name, int kind)
{
    unsigned char px[Size * Size] = {0};
    if (kind == 0)
        drawLeaf(px);
    else
        drawBox(px, kind == 2);
    GifColorType colours[4] = {{255, 255, 255}, {64, 64, 64}, {255, 255, 255}, {0, 0, 128}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    int error = 0;
    FILE* f = fopen(name, "wb");
    if (!f)
        return 1;
    GifFileType* gif = EGifOpenFileHandle(fileno(f), &error);
    if (!gif)
        return 1;
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, Size, Size, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, Size, Size, false, NULL);
    for (int y = 0; y < Size; ++y)
        EGifPutLine(gif, px + y * Size, Size);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return 0;
}

int main(void)
{
    return writeGif("../leaf.gif", 0) | writeGif("../plus.gif", 1) | writeGif("../minus.gif", 2);
}
