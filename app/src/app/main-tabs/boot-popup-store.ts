import { createStore } from 'zustand/vanilla';
import { useStore } from 'zustand';
import { useEffect } from 'react';

export const HANDOFF_GAP_MS = 400;

interface Waiting {
  id: string;
  priority: number;
}

interface BootPopupState {
  activeId: string | null;
  waiting: Waiting[];
  handoffPending: boolean;
  request: (id: string, priority: number) => void;
  withdraw: (id: string) => void;
  reset: () => void;
}

/** At most one start-up pop-up at a time, the highest priority first, with a gap between two. */
export function createBootPopupStore() {
  let timer: ReturnType<typeof setTimeout> | null = null;
  return createStore<BootPopupState>()((set, get) => {
    const pick = () => {
      const { activeId, handoffPending, waiting } = get();
      if (activeId !== null || handoffPending || waiting.length === 0) return;
      // Highest priority wins; among equals the earliest request (stable order).
      const next = waiting.reduce((best, entry) => (entry.priority > best.priority ? entry : best));
      set({ activeId: next.id, waiting: waiting.filter((entry) => entry !== next) });
    };
    return {
      activeId: null,
      waiting: [],
      handoffPending: false,
      request: (id, priority) => {
        if (get().activeId === id) return;
        const waiting = get().waiting.filter((entry) => entry.id !== id);
        set({ waiting: [...waiting, { id, priority }] });
        pick();
      },
      withdraw: (id) => {
        if (get().activeId === id) {
          set({ activeId: null, handoffPending: true });
          if (timer !== null) clearTimeout(timer);
          timer = setTimeout(() => {
            timer = null;
            set({ handoffPending: false });
            pick();
          }, HANDOFF_GAP_MS);
          return;
        }
        set({ waiting: get().waiting.filter((entry) => entry.id !== id) });
      },
      reset: () => {
        if (timer !== null) clearTimeout(timer);
        timer = null;
        set({ activeId: null, waiting: [], handoffPending: false });
      },
    };
  });
}

export const useBootPopupStore = createBootPopupStore();

/** Whether the pop-up may show now; it queues while it wants to and withdraws when it stops. */
export function useBootPopupFloor(id: string, priority: number, wants: boolean): boolean {
  const activeId = useStore(useBootPopupStore, (s) => s.activeId);
  useEffect(() => {
    if (!wants) return undefined;
    useBootPopupStore.getState().request(id, priority);
    return () => useBootPopupStore.getState().withdraw(id);
  }, [id, priority, wants]);
  return wants && activeId === id;
}
