// Text metrics for the WebAssembly canvas: the page measures its texts with canvas text in
// Tahoma, or the closest face the browser has. Linked into freepath.js by scripts/build-web.
mergeInto(LibraryManager.library, {
  $fpMeasureContext__postset: 'fpMeasureContext = null;',
  $fpMeasureContext: null,
  $fpFont: function (pixelHeight, bold) {
    return (bold ? 'bold ' : '') + pixelHeight + 'px Tahoma, "DejaVu Sans", Verdana, sans-serif';
  },
  $fpContext__deps: ['$fpMeasureContext', '$fpFont'],
  $fpContext: function (pixelHeight, bold) {
    if (!fpMeasureContext) {
      fpMeasureContext = typeof OffscreenCanvas !== 'undefined'
        ? new OffscreenCanvas(1, 1).getContext('2d')
        : document.createElement('canvas').getContext('2d');
    }
    fpMeasureContext.font = fpFont(pixelHeight, bold);
    return fpMeasureContext;
  },
  fp_page_text_advance__deps: ['$fpContext'],
  fp_page_text_advance: function (text, length, pixelHeight, bold) {
    const s = UTF8ToString(text, length);
    return Math.round(fpContext(pixelHeight, bold).measureText(s).width);
  },
  fp_page_text_ascent__deps: ['$fpContext'],
  fp_page_text_ascent: function (pixelHeight, bold) {
    return Math.round(fpContext(pixelHeight, bold).measureText('0').fontBoundingBoxAscent);
  },
  fp_page_text_height__deps: ['$fpContext'],
  fp_page_text_height: function (pixelHeight, bold) {
    const m = fpContext(pixelHeight, bold).measureText('0');
    return Math.round(m.fontBoundingBoxAscent) + Math.round(m.fontBoundingBoxDescent);
  },
});
