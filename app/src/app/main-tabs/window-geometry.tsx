import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';
import type { DivisionRegion } from './split-layout';

export interface WindowGeometry {
  width: number;
  height: number;
  /** Only a phone's native probe reports these; the desktop has none. */
  regions: DivisionRegion[];
}

function measure(): WindowGeometry {
  if (typeof window === 'undefined') return { width: NaN, height: NaN, regions: [] };
  return { width: window.innerWidth, height: window.innerHeight, regions: [] };
}

const WindowGeometryContext = createContext<WindowGeometry | null>(null);

export function WindowGeometryProvider({ children }: { children: ReactNode }) {
  const [geometry, setGeometry] = useState(measure);
  useEffect(() => {
    const onResize = () => setGeometry(measure());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return <WindowGeometryContext.Provider value={geometry}>{children}</WindowGeometryContext.Provider>;
}

export function useWindowGeometry(): WindowGeometry {
  const fromProvider = useContext(WindowGeometryContext);
  const [own, setOwn] = useState(measure);
  useEffect(() => {
    if (fromProvider) return undefined;
    const onResize = () => setOwn(measure());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [fromProvider]);
  return fromProvider ?? own;
}
