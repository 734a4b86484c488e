import { createContext, useContext } from 'react';

export interface PrivateSheetControl {
  request(): void;
  busy: boolean;
}

/** Given by a group chat that can show its island's private chat in a sheet; absent everywhere else. */
export const PrivateSheetContext = createContext<PrivateSheetControl | null>(null);

export const usePrivateSheetControl = () => useContext(PrivateSheetContext);
