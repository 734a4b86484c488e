import { createStore, type StoreApi } from 'zustand/vanilla';
import type { ReactNode } from 'react';

export interface PageModalLayer {
  id: string;
  content: ReactNode;
  close: () => void;
  fade: boolean;
}

export interface PageModalWindowState {
  layers: PageModalLayer[];
  upsert: (layer: PageModalLayer) => void;
  remove: (id: string) => void;
}

export type PageModalWindow = StoreApi<PageModalWindowState>;

/** A stack of in-page modal layers; the root layout owns one and every bottom sheet its own. */
export function createPageModalWindow(): PageModalWindow {
  return createStore<PageModalWindowState>()((set) => ({
    layers: [],
    upsert: (layer) =>
      set((s) => {
        const at = s.layers.findIndex((l) => l.id === layer.id);
        if (at < 0) return { layers: [...s.layers, layer] };
        const layers = s.layers.slice();
        layers[at] = layer;
        return { layers };
      }),
    remove: (id) => set((s) => ({ layers: s.layers.filter((l) => l.id !== id) })),
  }));
}

/** Asks the topmost layer to close; answers whether there was one. */
export function closeTopPageModal(window: PageModalWindow): boolean {
  const top = window.getState().layers.at(-1);
  if (!top) return false;
  top.close();
  return true;
}
