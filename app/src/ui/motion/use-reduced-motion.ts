import { useSyncExternalStore } from 'react';
import { mediaQueryList } from '../hooks/media-query';

const QUERY = '(prefers-reduced-motion: reduce)';

function media(): MediaQueryList | null {
  return mediaQueryList(QUERY);
}

function subscribe(onChange: () => void): () => void {
  const list = media();
  list?.addEventListener?.('change', onChange);
  return () => list?.removeEventListener?.('change', onChange);
}

export function prefersReducedMotion(): boolean {
  return media()?.matches ?? false;
}

export function useReducedMotion(): boolean {
  return useSyncExternalStore(subscribe, prefersReducedMotion, () => false);
}
