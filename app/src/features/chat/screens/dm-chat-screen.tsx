import { ChatRoute } from './chat-route';

export default function DmChatScreen() {
  return <ChatRoute kind="dm" />;
}
