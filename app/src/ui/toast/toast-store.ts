import { create } from 'zustand';

export interface ToastOptions {
  onPress?: () => void;
  actionLabel?: string;
  appearance?: 'success';
  durationMs?: number;
}

export interface ToastEntry {
  id: number;
  message: string;
  options: ToastOptions;
}

interface ToastState {
  toast: ToastEntry | null;
  /** Mounted hosts, oldest first; only the last one draws. */
  hosts: number[];
  show: (message: string, options?: ToastOptions) => void;
  hide: () => void;
  addHost: (id: number) => void;
  removeHost: (id: number) => void;
  reset: () => void;
}

export const TOAST_DEFAULT_DURATION_MS = 3000;

let timer: ReturnType<typeof setTimeout> | null = null;
let nextId = 1;

function clearTimer(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

export const useToastStore = create<ToastState>()((set) => ({
  toast: null,
  hosts: [],
  show: (message, options = {}) => {
    clearTimer();
    const entry = { id: nextId++, message, options };
    set({ toast: entry });
    const duration = options.durationMs ?? TOAST_DEFAULT_DURATION_MS;
    timer = setTimeout(() => {
      timer = null;
      set((s) => (s.toast?.id === entry.id ? { toast: null } : s));
    }, duration);
  },
  hide: () => {
    clearTimer();
    set({ toast: null });
  },
  addHost: (id) => set((s) => ({ hosts: [...s.hosts.filter((h) => h !== id), id] })),
  removeHost: (id) => set((s) => ({ hosts: s.hosts.filter((h) => h !== id) })),
  reset: () => {
    clearTimer();
    set({ toast: null, hosts: [] });
  },
}));

const insets = new Map<number, number>();
let nextInsetId = 1;
export const useToastInset = create<{ extra: number }>()(() => ({ extra: 0 }));

/** A screen with a bottom bar lifts toasts above it while registered; the largest inset wins. */
export function registerToastInset(pixels: number): () => void {
  const id = nextInsetId++;
  insets.set(id, Math.max(0, pixels));
  useToastInset.setState({ extra: Math.max(0, ...insets.values()) });
  return () => {
    insets.delete(id);
    useToastInset.setState({ extra: Math.max(0, ...insets.values()) });
  };
}

export function showToast(message: string, options?: ToastOptions): void {
  useToastStore.getState().show(message, options);
}

let nextHostId = 1;
export function allocateToastHostId(): number {
  return nextHostId++;
}
