import { create } from 'zustand';

export interface AlertButton {
  text: string;
  style?: 'cancel' | 'destructive' | 'default';
  onPress?: () => void;
}

export interface AlertRequest {
  id: number;
  title: string;
  message?: string;
  buttons: AlertButton[];
}

interface AlertDialogState {
  request: AlertRequest | null;
  show: (title: string, message?: string, buttons?: AlertButton[]) => void;
  dismiss: () => void;
  reset: () => void;
}

let nextId = 1;

export const useAlertDialogStore = create<AlertDialogState>()((set) => ({
  request: null,
  show: (title, message, buttons = []) => set({ request: { id: nextId++, title, message, buttons } }),
  dismiss: () => set({ request: null }),
  reset: () => set({ request: null }),
}));

/** Shows the one pending alert; a newer call replaces an alert still on screen. */
export function showAlert(title: string, message?: string, buttons?: AlertButton[]): void {
  useAlertDialogStore.getState().show(title, message, buttons);
}

export function showAlertDialog(request: { title: string; message?: string; buttons?: AlertButton[] }): void {
  showAlert(request.title, request.message, request.buttons);
}
