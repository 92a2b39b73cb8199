import { useLayoutEffect, type RefObject } from 'react';

// The board's pictures are laid out at one pinned size; when their box
// changes size they are only moved and scaled, by a transform of the
// element that holds them. Laying the pictures' thousands of shapes out at
// a new size costs 20 to 50 ms on the largest board, and the play view's
// fit changes the box by a few per cent whenever a player card grows or
// shrinks; a transform of a plain element costs no layout of what it holds.
// A box far from the pinned size pins again: the ground is drawn in a layer
// of its own at the pinned size, which would show coarse or blurred when
// scaled much.
const KEEP_PIN = { below: 0.95, above: 1.05 };

export interface Size {
  width: number;
  height: number;
}

export interface PictureFit {
  scale: number;
  x: number;
  y: number;
}

// The scale at which a picture of `view`'s proportions fits a box whole
// (the pictures keep their aspect, centred: xMidYMid meet).
const meet = (box: Size, view: Size) => Math.min(box.width / view.width, box.height / view.height);

// How a picture pinned at `pinned` is moved and scaled to show in `box` as
// it would if laid out there, or null when the box is too far from the
// pinned size and the picture must be pinned again.
export function pictureFit(box: Size, pinned: Size, view: Size): PictureFit | null {
  const scale = meet(box, view) / meet(pinned, view);
  if (!Number.isFinite(scale) || scale < KEEP_PIN.below || scale > KEEP_PIN.above) return null;
  return { scale, x: (box.width - scale * pinned.width) / 2, y: (box.height - scale * pinned.height) / 2 };
}

const MIN_BOX = 8;

// Pins `picture` (absolutely placed in `box`, 100 % of it until pinned) at
// the box's size when first laid out and whenever the board's proportions
// change, and from then on fits it to the box by a transform. Heard in the
// browser's resize step, before the frame is painted, so the picture never
// shows at a stale size.
export function usePinnedPicture(box: RefObject<HTMLElement | null>, picture: RefObject<HTMLElement | null>, view: Size): void {
  useLayoutEffect(() => {
    const frame = box.current;
    const held = picture.current;
    if (!frame || !held || typeof ResizeObserver === 'undefined' || !(view.width > 0) || !(view.height > 0)) return;
    let pinned: Size | null = null;
    // The last transform written: the browser reads one back in a form of its own.
    let written = '';
    const write = (name: 'width' | 'height' | 'transform', value: string) => {
      if (held.style[name] !== value) held.style[name] = value;
    };
    const pin = (size: Size) => {
      pinned = size;
      write('width', `${size.width}px`);
      write('height', `${size.height}px`);
      write('transform', '');
      written = '';
    };
    const follow = () => {
      const size = { width: frame.clientWidth, height: frame.clientHeight };
      if (size.width < MIN_BOX || size.height < MIN_BOX) return;
      const fit = pinned && pictureFit(size, pinned, view);
      if (!fit) {
        pin(size);
        return;
      }
      const transform = `translate(${fit.x}px, ${fit.y}px) scale(${fit.scale})`;
      if (written !== transform) {
        held.style.transform = transform;
        written = transform;
      }
    };
    const observer = new ResizeObserver(follow);
    observer.observe(frame);
    return () => {
      observer.disconnect();
      held.style.width = '';
      held.style.height = '';
      held.style.transform = '';
    };
  }, [box, picture, view.width, view.height]);
}
